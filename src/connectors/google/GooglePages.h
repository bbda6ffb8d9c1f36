#pragma once

#include "PageScanner.h"
#include "clsKeyword.h"
#include "modCommon.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

// The readers of an AdWords edition's account pages: each goes from a page's text to typed rows and
// changes nothing. They know the edition (its decimal comma, its pages read byte for byte) and the
// markers of its section of the engine data file, and nothing of a run: no request, no account, no
// keyword collection.
//
// A keyword page is whole only when its keyword table is there and closed; a page cut before the
// table's end, an empty page, the engine's error page and the login page are not, and give no rows.
class GooglePages
{
public:
    // The engine section's keys (as frmConnectGoogle::engineKeys names them) with their values, and
    // the edition's engine name ("Google", "Google(DE)", ...).
    GooglePages(const QHash<QString, QString>& keys, const QString& sEngine);
    GooglePages() = default;

    // One campaign row of the campaign list: the campaign's id (its first input's value), the name
    // it shows (and the name an earlier version read from its cell, when another), its budget and
    // its cost in the list's period.
    struct CampaignRow
    {
        QString id;
        QString name;
        std::optional<QString> former;
        // Nothing where the cell holds no number: not known.
        std::optional<float> budget;
        std::optional<float> cost;
    };
    // The campaign rows of the campaign list (rows without an input in their first cell passed
    // over); none without the campaign table.
    QList<CampaignRow> campaignRows(QStringView sPage) const;

    // One ad-group row of a campaign page: its id (empty when its first cell has no input), the name
    // it shows and the name an earlier version read from its cell, when another.
    struct GroupRow
    {
        QString id;
        QString name;
        std::optional<QString> former;
    };
    // The ad-group rows of a campaign page (rows without a name passed over); nothing without the
    // ad-group table.
    std::optional<QList<GroupRow>> groupRows(QStringView sPage) const;

    // The default bid an ad group's page shows, as number text ("0.50"); nothing when it shows none.
    std::optional<QString> defaultBidOf(QStringView sPage) const;
    // The default URL an ad group's page shows ("" without its table).
    QString defaultURLOf(QStringView sPage) const;

    // One keyword row of a keyword page: the keyword with its bid, URL and statistics (the defaults
    // where the table has no bid or URL column), and the text an earlier version read from its cell,
    // when another.
    struct KeywordRow
    {
        std::shared_ptr<clsKeyword> keyword;
        std::optional<QString> former;
    };
    // A keyword page: whether its keyword table is there and closed (else it is no whole page and
    // has no rows), whether the table has a bid column, and its keyword rows.
    struct KeywordPage
    {
        bool whole = false;
        bool bidColumn = false;
        QList<KeywordRow> rows;
    };
    KeywordPage keywordPage(QStringView sPage, const QString& sDefaultBid, const QString& sDefaultURL) const;
    bool hasKeywordTable(QStringView sPage) const;

    // Whether a page is the login page (it holds the login form's start marker), the engine's error
    // page (its title).
    bool isLoginPage(QStringView sPage) const;
    static bool isErrorPage(QStringView sPage);
    static const QString& errorPageTitle();

    // The number of a page cell as plain number text ("." as decimal mark, no thousands marks, a
    // trailing "%" kept), read in the form the edition writes (EngineName::amountForm: a decimal comma
    // and "." or blanks grouping thousands on the comma editions); "" when the cell's number is none
    // in that form; the tag-free text when it holds no digit.
    static QString numberOf(QStringView sText, const QString& sEngine);

private:
    QString key(const QString& sKey) const { return m_keys.value(sKey); }

    QHash<QString, QString> m_keys;
    QString m_engine;
    // The form the edition writes its amounts in.
    modCommon::AmountForm m_form;
    // The input markers of the pages' forms.
    PageScanner m_fields;
};
