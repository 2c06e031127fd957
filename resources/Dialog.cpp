/*
 * Builds widgets from a DialogTemplate and gives them a dialog-style interface: controls found by
 * id, their texts read and written, radio ranges, notifications and a key filter. Create must run
 * first. It sets the font, derives base units from that font's metrics, places every control by
 * converting dialog units to pixels, and only then calls OnInitDialog to write the fields.
 * Subclasses hook in through OwnControl, DoDataExchange, OnCommand and PreTranslateMessage.
 * m_bExchanging mutes OnCommand while UpdateData runs, so fields written by an exchange raise no
 * notifications.
 */
#include "Dialog.h"
#include "DataExchange.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A label keeps its text as the program set it (line breaks as CR LF); it shows
// it with plain line breaks.
constexpr char kLabelText[] = "dialogText";

// What a screen reader reads of a label's text: its name, when the label has
// no name of its own; its description, when it shows a value under its row's
// name, so that "DLL Version" is read with the version.
constexpr char kTextAccessibleAs[] = "textAccessibleAs";
// Stored on the label as an int property and cast back in ShowLabelText.
enum class TextAccessibleAs { Name, Description, Neither };

QString ShownLabelText(const QString& strText) {
    QString strShown = strText;
    // replace works in place, hence the copy; each CR LF pair becomes one LF.
    return strShown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The label's text, and what a screen reader reads of it, which follows every change.
void ShowLabelText(QLabel& label, const QString& strText) {
    const QString strShown = ShownLabelText(strText);
    // GetDlgItemText reads this property, so it returns the text as set, CR LF included, not the
    // shown form.
    label.setProperty(kLabelText, strText);
    label.setText(strShown);
    // A label that never got the property reads 0, which is Name.
    switch (static_cast<TextAccessibleAs>(label.property(kTextAccessibleAs).toInt())) {
    case TextAccessibleAs::Name:
        label.setAccessibleName(strShown);
        break;
    case TextAccessibleAs::Description:
        label.setAccessibleDescription(strShown);
        break;
    case TextAccessibleAs::Neither:
        break;
    }
}

TextAccessibleAs LabelTextAccessibleAs(const DialogControl& control) {
    // A label with no accessible name of its own is read by its text.
    if (control.szAccessibleName == nullptr)
        return TextAccessibleAs::Name;
    // A named label without an id never changes: a separator, say.
    return control.nId != IDC_STATIC ? TextAccessibleAs::Description : TextAccessibleAs::Neither;
}

bool IsDigitsOnlyRefused(const QKeyEvent& key) {
    // Keys held with Ctrl, Alt or Meta pass, so shortcuts still work in a digits-only edit.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString strTyped = key.text();
    // Keys that type nothing printable, such as arrows, Backspace or Tab, are never refused.
    if (strTyped.isEmpty() || !strTyped.at(0).isPrint())
        return false;
    // A single non-digit refuses the whole key: "5" passes and "a" is refused.
    for (const QChar c : strTyped)
        if (c < u'0' || c > u'9')
            return true;
    return false;
}

} // namespace

CDialog::CDialog(const DialogTemplate& dialogTemplate) : m_template(dialogTemplate) {
    // Stays hidden with no controls until Create runs.
    hide();
}

QFont CDialog::DialogFont(const DialogTemplate& dialogTemplate) {
    // "MS Shell Dlg" and other faces of that platform are not here: the metric
    // twin of its sans face takes their place, any sans face failing that.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Only the point size comes from the template; szFontFace is not read here.
    font.setPointSize(dialogTemplate.nPointSize);
    return font;
}

bool CDialog::Create(QWidget* pParent) {
    // A second call returns false without building anything again.
    if (m_bCreated)
        return false;
    m_bCreated = true;
    setParent(pParent);
    hide();
    setFont(DialogFont(m_template));
    const QFontMetrics metrics(font());
    // The font's advance over the 52 letters and its height go to BaseUnitsFromFont. Every
    // rectangle below is scaled from these units, so the font must be set first.
    m_baseUnits = BaseUnitsFromFont(metrics.horizontalAdvance(QStringLiteral(
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                                    metrics.height());
    const PixelRect size = DialogRectToPixels(m_baseUnits, 0, 0, m_template.cx, m_template.cy);
    resize(size.cx, size.cy);
    // Controls are built after the base units exist and before OnInitDialog, which writes into
    // them.
    BuildControls();
    OnInitDialog();
    return true;
}

void CDialog::BuildControls() {
    QWidget* pPreviousStop = nullptr;
    QButtonGroup* pGroup = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (const DialogControl& control : m_template.controls) {
        QWidget* pControl = CreateControl(control);
        if (control.kind == ControlKind::RadioButton) {
            // A radio starts a new exclusive group when it has CS_GROUP or follows a control of
            // another kind. Radio (CS_GROUP), radio, label, radio gives groups {1, 2} and {4}.
            if (control.nStyle & CS_GROUP || pGroup == nullptr)
                pGroup = new QButtonGroup(this);
            pGroup->addButton(static_cast<QRadioButton*>(pControl));
        } else {
            pGroup = nullptr;
        }
        if (control.kind == ControlKind::GroupBox)
            groupBoxes.push_back(pControl);
        // Only tab-focusable widgets are chained, in template order; labels and group boxes drop
        // out.
        if (pControl->focusPolicy() & Qt::TabFocus) {
            if (pPreviousStop != nullptr)
                setTabOrder(pPreviousStop, pControl);
            pPreviousStop = pControl;
        }
        // IDC_STATIC controls stay out of the map, so GetDlgItem never finds them; a repeated id
        // leaves the later control in the map.
        if (control.nId != IDC_STATIC)
            m_controls[control.nId] = pControl;
    }
    // A group box only frames the controls inside it: it lies under them and
    // lets their clicks through.
    for (QWidget* pBox : groupBoxes)
        pBox->lower();
}

QWidget* CDialog::CreateControl(const DialogControl& control) {
    QWidget* pControl = OwnControl(control);
    // A subclass's widget is reparented here; one from NewControl already has this dialog as its
    // parent.
    if (pControl != nullptr)
        pControl->setParent(this);
    else
        pControl = NewControl(control);
    // Multi-line edits report their changes, the dialog's own as well as those made here.
    if (auto* pBox = qobject_cast<QPlainTextEdit*>(pControl))
        QObject::connect(pBox, &QPlainTextEdit::textChanged, this,
                         [this, nId = control.nId] { Notify(nId, Notification::Changed); });
    const PixelRect rect =
        DialogRectToPixels(m_baseUnits, control.x, control.y, control.cx, control.cy);
    pControl->setGeometry(rect.x, rect.y, rect.cx, rect.cy);
    // The template's accessible name when given, else the control's own text.
    pControl->setAccessibleName(control.szAccessibleName != nullptr
                                    ? QString::fromUtf8(control.szAccessibleName)
                                    : QString::fromUtf8(control.szText));
    // Only Label controls get the stored text, so the Icon's label has none.
    if (auto* pLabel = qobject_cast<QLabel*>(pControl);
        pLabel != nullptr && control.kind == ControlKind::Label) {
        pLabel->setProperty(kTextAccessibleAs, static_cast<int>(LabelTextAccessibleAs(control)));
        ShowLabelText(*pLabel, QString::fromUtf8(control.szText));
    }
    // The object name is the id in decimal.
    if (control.nId != IDC_STATIC)
        pControl->setObjectName(QString::number(control.nId));
    // eventFilter reads this property to refuse non-digit keys.
    if (control.nStyle & CS_DIGITS_ONLY)
        pControl->setProperty("digitsOnly", true);
    // The dialog filters every control, so its eventFilter sees each key before the control does.
    pControl->installEventFilter(this);
    pControl->setVisible(!(control.nStyle & CS_HIDDEN));
    return pControl;
}

QWidget* CDialog::NewControl(const DialogControl& control) {
    const QString strText = QString::fromUtf8(control.szText);
    QWidget* pControl = nullptr;
    switch (control.kind) {
    case ControlKind::Label: {
        auto* pLabel = new QLabel(this);
        // Plain text keeps a label's text from being read as markup.
        pLabel->setTextFormat(Qt::PlainText);
        pLabel->setAlignment((control.nStyle & CS_RIGHT_ALIGNED ? Qt::AlignRight : Qt::AlignLeft) |
                             Qt::AlignTop);
        // Clicks pass through labels to whatever lies beneath.
        pLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        pControl = pLabel;
        break;
    }
    case ControlKind::Edit: {
        if (control.nStyle & CS_MULTILINE) {
            auto* pBox = new QPlainTextEdit(strText, this);
            pBox->setTabChangesFocus(true);
            pBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            pBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            pControl = pBox;
            break;
        }
        auto* pEdit = new QLineEdit(strText, this);
        pEdit->setReadOnly(control.nStyle & CS_READ_ONLY);
        if (control.nStyle & CS_READ_ONLY) {
            // Shown on the dialog's colour, as a value the operator cannot type in.
            QPalette palette = pEdit->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Window));
            pEdit->setPalette(palette);
        }
        // Changes made by the program raise Changed too, except during an exchange, when Notify
        // drops them.
        QObject::connect(pEdit, &QLineEdit::textChanged, this,
                         [this, nId = control.nId] { Notify(nId, Notification::Changed); });
        pControl = pEdit;
        break;
    }
    case ControlKind::PushButton: {
        auto* pButton = new QPushButton(strText, this);
        // With auto-default off, only the CS_DEFAULT button answers Enter, whichever button has
        // the focus.
        pButton->setAutoDefault(false);
        pButton->setDefault(control.nStyle & CS_DEFAULT);
        QObject::connect(pButton, &QPushButton::clicked, this,
                         [this, nId = control.nId] { Notify(nId, Notification::Clicked); });
        pControl = pButton;
        break;
    }
    case ControlKind::RadioButton: {
        auto* pRadio = new QRadioButton(strText, this);
        QObject::connect(pRadio, &QRadioButton::clicked, this,
                         [this, nId = control.nId] { Notify(nId, Notification::Clicked); });
        pControl = pRadio;
        break;
    }
    case ControlKind::GroupBox:
        pControl = new QGroupBox(strText, this);
        // The title sits on the frame's top line, so that the frame encloses
        // the controls placed inside it.
        pControl->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
        // Together with lower() in BuildControls, this lets clicks reach the controls inside the
        // frame.
        pControl->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    case ControlKind::Icon: {
        // The program's icon, at the size the icon control is drawn with.
        auto* pIcon = new QLabel(this);
        // The application's window icon, drawn at 32 by 32 pixels.
        pIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
        pIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pControl = pIcon;
        break;
    }
    }
    return pControl;
}

void CDialog::Notify(int nId, Notification nCode) {
    // Signals raised while UpdateData runs are dropped.
    if (!m_bExchanging)
        OnCommand(nId, nCode);
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    // The earlier flag is restored afterwards, so a nested UpdateData does not clear the outer
    // one's muting.
    const bool bWasExchanging = m_bExchanging;
    m_bExchanging = true;
    CDataExchange dx(*this, bSaveAndValidate);
    DoDataExchange(dx);
    m_bExchanging = bWasExchanging;
    return !dx.Failed();
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::OnCommand(int, Notification) {}

bool CDialog::PreTranslateMessage(const QKeyEvent&) {
    return false;
}

QWidget* CDialog::OwnControl(const DialogControl&) {
    return nullptr;
}

bool CDialog::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() != QEvent::KeyPress)
        return QWidget::eventFilter(pWatched, pEvent);
    const auto& key = static_cast<const QKeyEvent&>(*pEvent);
    // The subclass hook comes first; true consumes the key before the digits-only check.
    if (PreTranslateMessage(key))
        return true;
    // True swallows a refused key, so the edit never receives it.
    return pWatched->property("digitsOnly").toBool() && IsDigitsOnlyRefused(key);
}

QWidget* CDialog::GetDlgItem(int nId) const {
    const auto it = m_controls.find(nId);
    // Null for an id not in the map, IDC_STATIC included.
    return it != m_controls.end() ? it->second : nullptr;
}

std::wstring CDialog::GetDlgItemText(int nId) const {
    QWidget* pControl = GetDlgItem(nId);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
        return pEdit->text().toStdWString();
    if (auto* pButton = qobject_cast<QAbstractButton*>(pControl))
        return pButton->text().toStdWString();
    if (auto* pBox = qobject_cast<QGroupBox*>(pControl))
        return pBox->title().toStdWString();
    if (pControl != nullptr)
        return pControl->property(kLabelText).toString().toStdWString();
    return {};
}

void CDialog::SetDlgItemText(int nId, const std::wstring& strText) {
    const QString strNew = QString::fromStdWString(strText);
    QWidget* pControl = GetDlgItem(nId);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) {
        pEdit->setText(strNew);
    } else if (auto* pButton = qobject_cast<QAbstractButton*>(pControl)) {
        pButton->setText(strNew);
    } else if (auto* pBox = qobject_cast<QGroupBox*>(pControl)) {
        pBox->setTitle(strNew);
    } else if (auto* pLabel = qobject_cast<QLabel*>(pControl)) {
        // Labels go through ShowLabelText, so the stored text, the shown text and the screen
        // reader's text change together.
        ShowLabelText(*pLabel, strNew);
    }
}

void CDialog::CheckRadioButton(int nFirst, int nLast, int nCheck) {
    // The radios of a range form one exclusive group, which clears the others.
    if (nCheck < nFirst || nCheck > nLast)
        return;
    if (auto* pRadio = qobject_cast<QRadioButton*>(GetDlgItem(nCheck)))
        pRadio->setChecked(true);
}

int CDialog::GetCheckedRadioButton(int nFirst, int nLast) const {
    // Ids are tried from nFirst upward; the first checked radio is returned.
    for (int nId = nFirst; nId <= nLast; ++nId)
        if (auto* pRadio = qobject_cast<QRadioButton*>(GetDlgItem(nId));
            pRadio && pRadio->isChecked())
            return nId;
    return 0;
}
