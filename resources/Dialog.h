// A dialog built from a template, as a child window without a modal loop: the
// controls by id, their texts, radio groups, the exchange of fields with the
// dialog's members, control notifications and a key filter that sees every
// key before the focused control does.
#pragma once

#include "DialogTemplate.h"
#include "DialogUnits.h"

#include <QWidget>
#include <map>
#include <string>

class CDataExchange;
class QKeyEvent;

enum class Notification {
    Changed, // an edit's text changed, by typing or by the program
    Clicked, // a push button or radio button was clicked
};

class CDialog : public QWidget {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate);

    // Builds the template's controls in this window, makes it pParent's child,
    // sized as designed and not yet visible, and runs OnInitDialog. False when
    // the dialog exists already.
    virtual bool Create(QWidget* pParent);
    bool IsCreated() const { return m_bCreated; }

    // false: the fields are written from the members; true: the members are
    // read from the fields, up to the first field that does not parse. Returns
    // whether the exchange completed.
    bool UpdateData(bool bSaveAndValidate = true);

    QWidget* GetDlgItem(int nId) const;
    std::wstring GetDlgItemText(int nId) const;
    void SetDlgItemText(int nId, const std::wstring& strText);
    // Selects nCheck and clears the other radios of nFirst to nLast, without
    // notifying anyone.
    void CheckRadioButton(int nFirst, int nLast, int nCheck);
    // The selected radio of nFirst to nLast, or 0 when none is.
    int GetCheckedRadioButton(int nFirst, int nLast) const;

    const DialogTemplate& Template() const { return m_template; }
    const DialogBaseUnits& BaseUnits() const { return m_baseUnits; }

    // The dialog font: the template's face at its size, on this system.
    static QFont DialogFont(const DialogTemplate& dialogTemplate);

protected:
    // Writes the fields from the members; true.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange& dx);
    // A notification from one of the dialog's controls, never during an exchange.
    virtual void OnCommand(int nId, Notification nCode);
    // Every key press for the dialog or one of its controls, first; true
    // swallows it.
    virtual bool PreTranslateMessage(const QKeyEvent& key);
    // The dialog's own widget for a template control, which the dialog then
    // places, names and watches like the controls it makes; null: the dialog
    // makes the control itself.
    virtual QWidget* OwnControl(const DialogControl& control);

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void BuildControls();
    QWidget* CreateControl(const DialogControl& control);
    QWidget* NewControl(const DialogControl& control);
    void Notify(int nId, Notification nCode);

    const DialogTemplate& m_template;
    DialogBaseUnits m_baseUnits{};
    std::map<int, QWidget*> m_controls;
    bool m_bCreated = false;
    bool m_bExchanging = false;
};
