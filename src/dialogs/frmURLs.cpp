/*
 * Edits two address lists through one tree: every entry belongs to the master list, and the ticked
 * ones form the account's own list. The engine and account names must be set before the first
 * showing, because that is when Form_Load reads both files. Typed lines are checked as a whole by
 * ValideURLs before AddURLs puts them into the tree. Changes stay in the tree until OK, when
 * SaveForm writes the files, except one that could not be read at load. The caller then reads
 * Cancelled and URLCollection.
 */
#include "frmURLs.h"

#include "CompetitorURLList.h"
#include "Folders.h"
#include "MessageService.h"
#include "UnreadFiles.h"
#include "WaitCursor.h"
#include "clsFileController.h"
#include "clsURL.h"
#include "modCommon.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString questionTitle = QStringLiteral("URLs");

// The one place that forms the master list's path; loading, the unread checks and saving must all
// use the same path, since the unread state is looked up by it.
QString masterListPath()
{
    return QDir(Folders::windowsDir()).filePath(QStringLiteral("tqxULs.dat"));
}

// The typed text with its lines ended by CR LF, as the list files hold them.
QString typedText(const QPlainTextEdit* box)
{
    // Existing CR LF pairs are first reduced to LF, or the second step would turn "a", CR LF, "b"
    // into a line ending of CR CR LF.
    QString text = box->toPlainText();
    text.replace(crlf, QStringLiteral("\n"));
    return text.replace(QLatin1Char('\n'), crlf);
}

// The address of a typed line: what follows its first "://", or the whole line.
QString withoutScheme(const QString& sLine)
{
    const qsizetype scheme = sLine.indexOf(QLatin1String("://"));
    return scheme < 0 ? sLine : sLine.mid(scheme + 3);
}

QPushButton* namedButton(const QString& sCaption, const char* name, const QString& sTip, QWidget* parent)
{
    auto* button = new QPushButton(sCaption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(sTip);
    return button;
}

} // namespace

frmURLs::frmURLs(QWidget* parent)
    : URLsDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmURLs"));
    setWindowTitle(QStringLiteral(" Competitors URL"));
    setModal(true);

    lvwURLs = new CompetitorURLList(this);
    lvwURLs->setObjectName(QStringLiteral("lvwURLs"));
    lblEditURLs = new QLabel(QStringLiteral(" Enter your URL below:"), this);
    lblEditURLs->setObjectName(QStringLiteral("lblEditURLs"));
    txtURLs = new QPlainTextEdit(this);
    txtURLs->setObjectName(QStringLiteral("txtURLs"));
    txtURLs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtURLs->setMaximumHeight(90);

    cmdAdd = namedButton(QStringLiteral("&Add"), "cmdAdd", QStringLiteral("Add URL to the list"), this);
    cmdAdd->setDefault(true);
    cmdDelete = namedButton(QStringLiteral("&Delete"), "cmdDelete", QStringLiteral("Delete URLs"), this);
    cmdDeleteAll = namedButton(QStringLiteral("De&lete All"), "cmdDeleteAll", QStringLiteral("Delete All URLs"), this);
    cmdOK = namedButton(QStringLiteral("&OK"), "cmdOK", QString(), this);
    cmdCancel = namedButton(QStringLiteral("Cancel"), "cmdCancel", QString(), this);
    connect(cmdAdd, &QPushButton::clicked, this, &frmURLs::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmURLs::cmdDelete_Click);
    connect(cmdDeleteAll, &QPushButton::clicked, this, &frmURLs::cmdDeleteAll_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmURLs::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmURLs::cmdCancel_Click);
    // These two signals keep Add and Delete in step with the typed text and the selection. A
    // change in the number of entries has no such connection, so the methods that add or remove
    // entries call UpdateButtons themselves.
    connect(txtURLs, &QPlainTextEdit::textChanged, this, &frmURLs::UpdateButtons);
    connect(lvwURLs, &QTreeWidget::itemSelectionChanged, this, &frmURLs::UpdateButtons);

    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(cmdDelete);
    listButtons->addWidget(cmdDeleteAll);
    listButtons->addStretch();
    listButtons->addWidget(cmdOK);
    listButtons->addWidget(cmdCancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(lvwURLs, 0, 0);
    layout->addLayout(listButtons, 0, 1);
    layout->addWidget(lblEditURLs, 1, 0, 1, 2);
    layout->addWidget(txtURLs, 2, 0);
    layout->addWidget(cmdAdd, 2, 1, Qt::AlignTop);
    resize(440, 420);
}

// Loading waits for the first showing because the names arrive through setters after construction.
// The flag keeps later show events, such as a restore from the minimized state, from reloading the
// list over unsaved edits.
void frmURLs::showEvent(QShowEvent* event)
{
    if (!m_bLoaded) {
        m_bLoaded = true;
        Form_Load();
    }
    URLsDialog::showEvent(event);
}

// Fills the tree from the master list first and ticks the account's addresses afterwards, so the
// ticks find their entries in place. An account without a list counts as an empty one.
void frmURLs::Form_Load()
{
    const clsURL oURL;
    const std::optional<::URLCollection> account = oURL.GetURLCollection(m_sEngineName, m_sAccountName);
    m_colURLs = account ? account->items() : QStringList();
    lvwURLs->clear();
    lvwURLs->addColumn(QStringLiteral("URLs"), QStringLiteral("URLs"), lvwURLs->viewport()->width());
    lvwURLs->sortByColumn(0, Qt::AscendingOrder);
    oURL.AddURLList(oURL.LoadURLs(masterListPath()), lvwURLs);
    // A list that could not be read is not written at OK; the user hears of it once.
    const QString accountPath = clsURL::urlFilePath(m_sEngineName, m_sAccountName);
    // Asked only after both loads above, because it is their outcome that counts. An empty account
    // path is not looked up and leaves the flag false.
    m_bAccountUnread = !accountPath.isEmpty() && UnreadFiles::isUnread(accountPath);
    m_bMasterUnread = UnreadFiles::isUnread(masterListPath());
    for (const QString& path : {accountPath, masterListPath()}) {
        if (const QString problem = path.isEmpty() ? QString() : UnreadFiles::takeMessage(path); !problem.isEmpty())
            MsgBox(problem, vbExclamation, windowTitle());
    }
    UpdateButtons();
    lvwURLs->tickAll(m_colURLs);
    // An address of the account that the master list lacks is shown too, so OK keeps it.
    for (const QString& address : std::as_const(m_colURLs))
        lvwURLs->tick(address);
    UpdateButtons();
}

void frmURLs::UpdateButtons()
{
    cmdAdd->setEnabled(!txtURLs->toPlainText().isEmpty());
    cmdDeleteAll->setEnabled(lvwURLs->topLevelItemCount() > 0);
    cmdDelete->setEnabled(!lvwURLs->selectedItems().isEmpty());
}

void frmURLs::cmdAdd_Click()
{
    if (ValideURLs())
        AddURLs();
}

// Adds nothing itself: it returns false at the first line that is no address, so one bad line
// keeps the whole box out of the list and leaves the text there to correct. Blank lines are passed
// over.
bool frmURLs::ValideURLs()
{
    if (txtURLs->toPlainText().isEmpty())
        return false;
    // The text is split at CR LF, which works because typedText has given every line that ending.
    const QStringList lines = modCommon::trimBlanks(typedText(txtURLs)).split(crlf);
    for (const QString& line : lines) {
        const QString address = line.trimmed();
        if (!address.isEmpty() && !modCommon::IsValidURL(address)) {
            MsgBox(QStringLiteral("Invalid URL: ") + address + QStringLiteral("."), vbCritical, windowTitle());
            return false;
        }
    }
    return true;
}

// Expects text that ValideURLs has accepted. Each address is stored without its scheme, then the
// box is emptied for the next entry.
void frmURLs::AddURLs()
{
    for (const QString& line : clsURL().ConverStrToCol(typedText(txtURLs), crlf).items()) {
        const QString address = withoutScheme(line);
        if (!address.isEmpty())
            lvwURLs->tick(address);
    }
    txtURLs->clear();
    UpdateButtons();
}

void frmURLs::cmdDelete_Click()
{
    // Deleting a tree item also takes it out of its tree, and selectedItems returns a separate
    // list, so the loop is not disturbed by the removals.
    if (MsgBox(QStringLiteral("Are you sure you want to remove selected URLs?"), vbYesNo | vbQuestion, questionTitle) ==
        vbYes)
        qDeleteAll(lvwURLs->selectedItems());
    // Whatever the answer, the first remaining entry becomes the only selected one. An empty list
    // returns null here and is left without a selection.
    if (QTreeWidgetItem* first = lvwURLs->topLevelItem(0)) {
        lvwURLs->clearSelection();
        lvwURLs->setCurrentItem(first);
        first->setSelected(true);
    }
    UpdateButtons();
}

void frmURLs::cmdDeleteAll_Click()
{
    if (MsgBox(QStringLiteral("Are you sure you want to remove all URLs?"), vbYesNo | vbQuestion, questionTitle) ==
        vbYes)
        lvwURLs->clear();
    UpdateButtons();
}

// Saves before closing, so that URLCollection already holds the new ticked addresses when the
// caller sees the dialog end. The flag must be cleared here, as it starts true.
void frmURLs::cmdOK_Click()
{
    WaitCursor hourglass;
    SaveForm();
    m_bCancelled = false;
    URLsDialog::accept();
}

// Takes both lists from the tree and writes each to its own file. An address deleted here leaves
// the shared master list, but another account whose own file still has it will list it again when
// opened.
void frmURLs::SaveForm()
{
    const QStringList master = lvwURLs->addresses(false);
    m_colURLs = lvwURLs->addresses(true);
    // Each address gets its own line ending, so "a" and "b" become two ended lines, and an empty
    // list becomes an empty text.
    QString masterText;
    for (const QString& address : master)
        masterText += address + crlf;
    QString accountText;
    for (const QString& address : std::as_const(m_colURLs))
        accountText += address + crlf;
    const QString label = QStringLiteral("frmURLs_SaveForm error:  ");
    // A list that was not read shows up in the tree incomplete, and writing it would replace the
    // file's real content; the skipped save is only logged. The two files are judged separately,
    // so one can be saved while the other is left alone.
    if (m_bMasterUnread)
        UnreadFiles::logNotSaved(label, masterListPath());
    else if (UnreadFiles::maySave(label, masterListPath()))
        clsFileController(MessageSink::user()).SaveTextFile(masterListPath(), masterText);
    if (m_bAccountUnread)
        UnreadFiles::logNotSaved(label, clsURL::urlFilePath(m_sEngineName, m_sAccountName));
    else
        clsURL().SaveURL(m_sEngineName, m_sAccountName, accountText, MessageSink::user());
}

void frmURLs::cmdCancel_Click()
{
    reject();
}

// Cancel, Esc and the close box all end here, which sets the flag again even if an earlier showing
// ended with OK.
void frmURLs::reject()
{
    m_bCancelled = true;
    URLsDialog::reject();
}
