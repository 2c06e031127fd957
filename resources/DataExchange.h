// The exchange between a dialog's members and its fields. Writing replaces only
// texts that differ. Reading takes the fields in the order given and stops at
// the first number that does not parse: a message box says what is expected,
// the field gets the focus with its text selected, and that member and every
// later one keep their values.
#pragma once

#include <cstdint>
#include <string>

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool bSaveAndValidate)
        : m_dialog(dialog), m_bSaveAndValidate(bSaveAndValidate) {}

    // The field nId did not parse: tells the operator, focuses and selects it,
    // and ends the reading.
    void Fail(int nId, const char* szMessage);
    bool Failed() const { return m_bFailed; }

    CDialog& m_dialog;
    const bool m_bSaveAndValidate;

private:
    bool m_bFailed = false;
};

void DDX_Text(CDataExchange& dx, int nId, std::wstring& strValue);
void DDX_Text(CDataExchange& dx, int nId, int32_t& nValue);  // "%d"
void DDX_Text(CDataExchange& dx, int nId, uint32_t& nValue); // "%u"
