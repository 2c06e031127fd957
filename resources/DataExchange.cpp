/*
 * Moves values between a CDialog's fields and the caller's members, in the direction chosen by
 * m_bSaveAndValidate. Each DDX_Text call returns at once after an earlier failure, so a sequence
 * of calls stops at the first field that does not parse. Fail then warns, focuses that field and
 * selects its text when it is a line edit.
 */
#include "DataExchange.h"
#include "Dialog.h"
#include "FieldNumbers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

void WriteField(CDialog& dialog, int nId, const std::wstring& strText) {
    // A field that already shows the text is left untouched.
    if (dialog.GetDlgItemText(nId) != strText)
        dialog.SetDlgItemText(nId, strText);
}

template <typename T>
void ExchangeNumber(CDataExchange& dx, int nId, T& nValue, const char* szFormat,
                    const char* szMessage, std::optional<T> (*pfnScan)(const std::wstring&)) {
    if (dx.Failed())
        return;
    if (!dx.m_bSaveAndValidate) {
        // Sixteen bytes hold any 32-bit value: "-2147483648" is 11 characters plus the terminator.
        char szText[16];
        std::snprintf(szText, sizeof(szText), szFormat, nValue);
        // The formatted digits are ASCII, so widening each char gives the same wide text.
        WriteField(dx.m_dialog, nId, std::wstring(szText, szText + std::strlen(szText)));
        return;
    }
    // pfnScan yields no value for text that does not parse, and then the member keeps its old
    // value.
    if (const std::optional<T> nRead = pfnScan(dx.m_dialog.GetDlgItemText(nId)))
        nValue = *nRead;
    else
        dx.Fail(nId, szMessage);
}

} // namespace

void CDataExchange::Fail(int nId, const char* szMessage) {
    m_bFailed = true;
    QMessageBox::warning(&m_dialog, QApplication::applicationName(), QString::fromUtf8(szMessage));
    if (QWidget* pControl = m_dialog.GetDlgItem(nId)) {
        pControl->setFocus(Qt::OtherFocusReason);
        if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
            pEdit->selectAll();
    }
}

void DDX_Text(CDataExchange& dx, int nId, std::wstring& strValue) {
    if (dx.Failed())
        return;
    if (dx.m_bSaveAndValidate)
        strValue = dx.m_dialog.GetDlgItemText(nId);
    else
        WriteField(dx.m_dialog, nId, strValue);
}

void DDX_Text(CDataExchange& dx, int nId, int32_t& nValue) {
    ExchangeNumber<int32_t>(dx, nId, nValue, "%" PRId32, "Enter an integer.", &ScanSignedField);
}

void DDX_Text(CDataExchange& dx, int nId, uint32_t& nValue) {
    ExchangeNumber<uint32_t>(dx, nId, nValue, "%" PRIu32, "Enter a positive integer.",
                             &ScanUnsignedField);
}
