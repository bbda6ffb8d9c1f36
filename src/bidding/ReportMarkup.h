#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>
#include <optional>

class clsPreference;

// The pieces the program's keyword reports share: the account rows and the branding footer of the
// HTML reports, the footer of the text reports, and the escaping that every text put into an HTML
// report goes through.
namespace ReportMarkup {

inline const QString crlf = QStringLiteral("\r\n");

// The openings of a keyword table's grey and white rows, the markup around a cell's text, and the
// opening of a cell whose text is centred.
inline const QString greyRow = QStringLiteral("<tr bgcolor=#E8E8E8 valign=top>");
inline const QString whiteRow = QStringLiteral("<tr bgcolor=#FFFFFF valign=top>");
inline const QString cellOpening = QStringLiteral("<td><font face=arial size=2>");
inline const QString cellClosing = QStringLiteral("</font></td>");
inline const QString centredCellOpening = QStringLiteral("<td align=center><font face=arial size=2>");

// A text as HTML shows it: "&", "<", ">" and the double quote written as character references.
QString html(const QString& sText);
// The same appended to a text.
void appendHtml(QString& out, QStringView sText);
// A cell of a keyword table appended to a text: the opening given, the text as HTML shows it, the
// closing.
void appendCell(QString& out, QStringView sText, QStringView sOpening = cellOpening);

// Writes a long text piece by piece straight into its characters: room for what the caller expects
// to write is made once and grows only when more comes (texts that need escaping). The text's
// length is set to what was written when the writer ends.
class HtmlWriter
{
public:
    HtmlWriter(QString& out, qsizetype nExpected);
    ~HtmlWriter();
    HtmlWriter(const HtmlWriter&) = delete;
    HtmlWriter& operator=(const HtmlWriter&) = delete;

    // The characters as they are.
    void append(QStringView sText)
    {
        if (sText.isEmpty())
            return; // a null text has no characters to copy from
        char16_t* to = room(sText.size());
        std::memcpy(to, sText.utf16(), size_t(sText.size()) * sizeof(char16_t));
        m_next = to + sText.size();
    }

    // The text as HTML shows it. Most texts hold no character to escape: they are copied four
    // characters at a time while being looked through, and written again with the references only
    // when one turns up.
    void appendHtml(QStringView sText)
    {
        const qsizetype n = sText.size();
        const char16_t* from = sText.utf16();
        char16_t* to = room(n);
        quint64 special = 0;
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            quint64 four;
            std::memcpy(&four, from + i, sizeof four);
            std::memcpy(to + i, &four, sizeof four);
            special |= specials(four);
        }
        for (; i < n; ++i) {
            to[i] = from[i];
            special |= specials(from[i]);
        }
        if (special)
            appendEscaped(sText);
        else
            m_next = to + n;
    }

private:
    // Non-zero when one of the four characters (16 bits each) is '"', '&', '<' or '>'. '"' and '&'
    // differ in one bit only, as '<' and '>' do: with that bit set, a character of a pair equals
    // '&' or '>', which leaves a zero lane after the exclusive or (found by the usual zero test).
    static quint64 specials(quint64 four)
    {
        constexpr quint64 ones = 0x0001000100010001ULL;
        const auto anyZero = [](quint64 x) { return (x - ones) & ~x & (ones << 15); };
        return anyZero((four | ones * 4) ^ (ones * u'&')) | anyZero((four | ones * 2) ^ (ones * u'>'));
    }

    char16_t* room(qsizetype n)
    {
        if (m_end - m_next < n)
            grow(n);
        return m_next;
    }
    void makeRoom(qsizetype nWritten, qsizetype nRoom, qsizetype nCapacity);
    void grow(qsizetype n);
    void appendEscaped(QStringView sText);

    QString& m_out;
    char16_t* m_next;
    char16_t* m_end;
};

// A value of an attribute that the report writes without quotes (or inside double quotes): besides
// the HTML characters, blanks, quotes and "=" are written as character references, so the value
// cannot end early.
QString htmlAttribute(const QString& sText);

// The black title bar: a table of one cell with the title in bold white, a line break after it.
QString titleBar(const QString& sTitle);

// The rows "Account name:", the engine row (labelled sEngineLabel, as each report writes it) and
// "Date search:" of the account table, each ending with CR LF.
QString accountRows(const QString& sAccount, const QString& sEngineLabel, const QString& sEngine, const QString& sDate);

// A column header cell of a keyword table, CR LF after it; without a width the cell takes what is
// left of the table.
QString headerCell(const QString& sCaption, std::optional<int> nWidthPercent);

// The logo image when the preferences put it at this place ("Top" or "Bottom", any case) and name
// one; "" otherwise.
QString logo(const clsPreference& preference, const QString& sPosition);

// The centred footer: the logo when it goes at the bottom, then who generated the report, the
// company linked to its web site and the e-mail address.
QString htmlFooter(const clsPreference& preference);

// The columns of a text report's keyword table, each as wide as the width given for it or, where a
// text of the column is as long or longer, one character wider than its longest text (the texts of
// the rows, in the order of the widths; the headings included), so that every text of a column
// starts under its heading, whatever the rows hold ("3(Outbid)", "+0.05", ">UpperLimit").
QList<int> textColumnWidths(QList<int> nWidths, const QList<QStringList>& rows);
// The texts of one line of such a table, each followed by spaces up to its column's width.
QString textColumns(const QStringList& texts, const QList<int>& nWidths);

// The footer of a text report: the reporter, the company and the web site, each after five TABs,
// the last without a line break.
QString textFooter(const clsPreference& preference);

} // namespace ReportMarkup
