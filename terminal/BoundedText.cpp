/*
 * Appends in full, then keeps only the tail past kTextLimit.
 */
#include "BoundedText.h"

void AppendBounded(std::wstring& strText, std::wstring_view strMore) {
    strText.append(strMore);
    if (strText.size() > kTextLimit)
        strText.erase(0, strText.size() - kTextKeptOnDrop);
}
