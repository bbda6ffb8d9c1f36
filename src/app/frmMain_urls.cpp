// The competitor URL box under the account tree.
#include "frmMain.h"

#include "AccountWindow.h"
#include "MainCommands.h"
#include "OwnedDialog.h"
#include "ReportListView.h"
#include "ScreenPointer.h"
#include "URLsDialog.h"
#include "WindowFactory.h"
#include "clsMain.h"
#include "clsURL.h"
#include "modCommon.h"

#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The account node selected in the tree; nullptr when the selection is the root or an engine.
QTreeWidgetItem* selectedAccountNode(const QTreeWidget* tree)
{
    QTreeWidgetItem* node = tree->currentItem();
    return clsMain::nodeType(node) == clsMain::AccountNode && node->parent() ? node : nullptr;
}

// The entry of the box the user selected; nullptr when there is none.
QTreeWidgetItem* selectedEntry(const ReportListView* box)
{
    const QList<QTreeWidgetItem*> selected = box->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Whether the entry begins with a scheme of its own ("https:", "mailto:", "file:"). A host with a
// port ("rival.example:8080/shop") has none.
bool hasScheme(const QString& sEntry)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z0-9+.\\-]+:(?!\\d+(/|$))"));
    return scheme.match(sEntry).hasMatch();
}

// The address a competitor entry is opened at: as it stands when it names its scheme, else as an
// http address. What may be opened is the shell's decision (http, https and mailto only).
QString competitorAddress(const QString& sEntry)
{
    if (sEntry.contains(QLatin1String("http://"), Qt::CaseInsensitive) || hasScheme(sEntry))
        return sEntry;
    return QStringLiteral("http://") + sEntry;
}

// Opens the entry's address in the browser; nothing without an entry.
void openCompetitorEntry(const QTreeWidgetItem* entry)
{
    if (entry)
        modCommon::ExecuteFile(competitorAddress(entry->text(0)), modCommon::swShowNormal);
}

// Whether a listing of the ranking list belongs to the competitor: either URL holds the other,
// without regard to case. An empty URL on either side belongs to no one.
bool rankingRowMatches(const QString& sRowURL, const QString& sCompetitor)
{
    const QString row = sRowURL.trimmed();
    if (row.isEmpty() || sCompetitor.isEmpty())
        return false;
    return row.contains(sCompetitor, Qt::CaseInsensitive) || sCompetitor.contains(sRowURL, Qt::CaseInsensitive);
}

} // namespace

void frmMain::LoadURLsList()
{
    competitors()->clear();
    const QTreeWidgetItem* node = selectedAccountNode(tree());
    if (!node)
        return;
    const clsURL oURL;
    oURL.AddURLList(oURL.GetURLCollection(node->parent()->text(0), node->text(0)), competitors());
    // A list that could not be read is told of once (the reader logged it).
    tellUnreadFiles({clsURL::urlFilePath(node->parent()->text(0), node->text(0))});
}

void frmMain::EditURLs()
{
    const QTreeWidgetItem* node = selectedAccountNode(tree());
    if (!node)
        return;
    URLsDialog* frmURLs = makeOwnedDialog(WindowFactory::instance().urls, this).release();
    if (!frmURLs)
        return;
    frmURLs->setEngineName(m_sSelectedEngine);
    frmURLs->setAccountName(node->text(0));
    connect(frmURLs, &QDialog::finished, this, [this, frmURLs] {
        frmURLs->deleteLater();
        if (frmURLs->Cancelled())
            return;
        competitors()->clear();
        URLCollection colURLs;
        for (const QString& url : frmURLs->URLCollection())
            colURLs.Add(url, url);
        clsURL().AddURLList(colURLs, competitors());
        if (AccountWindow* window = activeAccountWindow())
            window->HightLightCompetitorsURL();
    });
    frmURLs->open();
}

void frmMain::ShowURLPosition()
{
    const QTreeWidgetItem* entry = selectedEntry(competitors());
    if (!entry)
        return;
    const QString competitor = entry->text(0).trimmed();
    QPointer<AccountWindow> window = activeAccountWindow();
    if (!window || window->rankingCount() == 0)
        return;
    showURLPositionFrom(1, competitor, window, ++m_urlPositionWalk);
}

void frmMain::showURLPositionFrom(int nRow, const QString& sCompetitor, QPointer<AccountWindow> window, quint64 nWalk)
{
    if (!window || nWalk != m_urlPositionWalk)
        return;
    if (nRow > window->rankingCount()) {
        window->refreshRanking();
        return;
    }
    if (rankingRowMatches(window->rankingURL(nRow), sCompetitor))
        window->selectRankingRow(nRow);
    QTimer::singleShot(0, this, [this, nRow, sCompetitor, window, nWalk] {
        showURLPositionFrom(nRow + 1, sCompetitor, window, nWalk);
    });
}

void frmMain::lvwURLs_DblClick()
{
    ScreenPointer::setHourglass();
    openCompetitorEntry(selectedEntry(competitors()));
    ScreenPointer::setDefault();
}

void frmMain::openSelectedCompetitor()
{
    openCompetitorEntry(selectedEntry(competitors()));
}

void frmMain::lvwURLs_MouseUp(Qt::MouseButton Button, const QPoint& globalPos)
{
    if (Button == Qt::RightButton)
        m_commands->menu(QStringLiteral("mnuURL"))->popup(globalPos);
}
