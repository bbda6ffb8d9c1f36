/*
 * Builds the keyword dialog in code and turns its text into a keyword collection when the user
 * accepts. OK runs the checks, builds the collection and publishes it with the cancelled flag
 * before the dialog finishes; each way of cancelling goes through one method that sets the flag
 * and then hides the dialog. Results have to be stored before accept() or the base reject(),
 * because those emit finished and a handler may read them at once.
 */
#include "frmAddkeywords.h"

#include "MessageService.h"
#include "Twips.h"
#include "modCommon.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString caption = QStringLiteral("Add Keywords");

} // namespace

frmAddkeywords::frmAddkeywords(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAddkeywords"));
    setWindowTitle(caption);
    // Takes position and size in twips (1440 to the inch), so the layout follows the screen's
    // resolution; setFixedSize below uses the same unit.
    auto place = [this](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(Twips::toPixels(this, left), Twips::toPixels(this, top), Twips::toPixels(this, width),
                            Twips::toPixels(this, height));
    };
    setFixedSize(Twips::toPixels(this, 4935), Twips::toPixels(this, 3480));

    auto* label1 = new QLabel(QStringLiteral("Please enter your keywords below with one keyword per line:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    place(label1, 90, 120, 4755, 255);

    m_txtKeywords = new QPlainTextEdit(this);
    m_txtKeywords->setObjectName(QStringLiteral("txtKeywords"));
    m_txtKeywords->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtKeywords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtKeywords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtKeywords->installEventFilter(this);
    place(m_txtKeywords, 90, 420, 4755, 1815);

    auto* lblURL = new QLabel(QStringLiteral("Please enter the URL of keywords:"), this);
    lblURL->setObjectName(QStringLiteral("lblURL"));
    place(lblURL, 90, 2340, 4755, 255);

    m_txtURL = new QLineEdit(this);
    m_txtURL->setObjectName(QStringLiteral("txtURL"));
    place(m_txtURL, 90, 2610, 4755, 315);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    place(m_cmdOK, 2430, 3060, 1095, 345);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAddkeywords::cmdOK_Click);

    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Otherwise Cancel would become the default button on gaining focus and take Enter away from
    // OK.
    m_cmdCancel->setAutoDefault(false);
    place(m_cmdCancel, 3750, 3060, 1095, 345);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmAddkeywords::cmdCancel_Click);

    // The dialog grows sideways by what its widest label needs beyond its designed width: the
    // labels show whole in any font, the boxes widen with them and the buttons keep to the right.
    int extra = 0;
    for (const QLabel* label : {label1, lblURL})
        extra = qMax(extra, label->sizeHint().width() - label->width());
    // For example, a label 317 pixels wide that needs 340 gives 23: the dialog, labels and boxes
    // grow by 23 and both buttons move right by 23.
    if (extra > 0) {
        setFixedSize(width() + extra, height());
        for (QWidget* widget : std::initializer_list<QWidget*>{label1, m_txtKeywords, lblURL, m_txtURL})
            widget->resize(widget->width() + extra, widget->height());
        for (QWidget* button : {m_cmdOK, m_cmdCancel})
            button->move(button->x() + extra, button->y());
    }
}

// Replaces whatever the box holds. The terms "a" and "b" give "a", "b" and an empty third line,
// which cmdOK_Click skips.
void frmAddkeywords::PopulateSearchTerms(const QStringList& col)
{
    QString text;
    for (const QString& term : col)
        text += term + QLatin1Char('\n');
    m_txtKeywords->setPlainText(text);
}

// Stops at the first failed check, tells the user and puts the focus on the box to correct. Blanks
// count as content in the first check; they are only dropped later, in cmdOK_Click.
bool frmAddkeywords::ValidateInput()
{
    if (m_txtKeywords->document()->isEmpty()) {
        MsgBox(QStringLiteral("Please enter the keyword(s)."), vbInformation, caption);
        m_txtKeywords->setFocus();
        return false;
    }
    if (m_txtURL->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter an URL to associate with the keywords."), vbInformation, caption);
        m_txtURL->setFocus();
        return false;
    }
    if (!modCommon::IsValidURL(m_txtURL->text())) {
        MsgBox(QStringLiteral("Invalid URL. Please enter a correct URL."), vbInformation, caption);
        m_txtURL->setFocus();
        return false;
    }
    return true;
}

void frmAddkeywords::cmdOK_Click()
{
    if (!ValidateInput())
        return;
    // Built in a local collection, so the result of an earlier OK stays whole until the new one is
    // complete. It may end up empty when the box holds nothing but blanks.
    KeywordCollection keywords;
    for (const QString& line : m_txtKeywords->toPlainText().split(QLatin1Char('\n'))) {
        // A line of blanks only gives no keyword.
        const QString text = modCommon::trimBlanks(line);
        if (text.isEmpty())
            continue;
        auto keyword = std::make_shared<clsKeyword>();
        keyword->setKeyword(text);
        keyword->setURL(m_txtURL->text());
        // The trimmed text is also the key: the lines "car", " Car " and "" leave the single
        // keyword "car".
        keywords.Add(keyword, text);
    }
    m_Keywords = std::move(keywords);
    m_bCancelled = false;
    accept();
}

void frmAddkeywords::cmdCancel_Click()
{
    CancelForm();
}

// Esc and the close box arrive here through QDialog, so they set the cancelled flag just as the
// button does.
void frmAddkeywords::reject()
{
    CancelForm();
}

void frmAddkeywords::CancelForm()
{
    m_bCancelled = true;
    // Names the base class on purpose: a plain reject() would call the override, which calls this
    // method again without end.
    QDialog::reject();
}

bool frmAddkeywords::eventFilter(QObject* watched, QEvent* event)
{
    // Enter starts a new line in the keyword box; elsewhere it is OK.
    if (watched == m_txtKeywords && event->type() == QEvent::FocusIn)
        m_cmdOK->setDefault(false);
    else if (watched == m_txtKeywords && event->type() == QEvent::FocusOut)
        m_cmdOK->setDefault(true);
    return QDialog::eventFilter(watched, event);
}
