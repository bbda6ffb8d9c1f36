/*
 * Builds the markup and text pieces of the keyword reports, with the escaping their texts need.
 * The escaping of cell texts runs through HtmlWriter, which stretches the target string first,
 * writes through raw pointers into it and cuts it to the written length in its destructor. Until
 * that destructor has run, the string's length counts characters not yet written, so nothing else
 * may read or change it. The remaining functions join ready strings and take their branding from
 * the preferences passed in.
 */
#include "ReportMarkup.h"

#include "clsPreference.h"

#include <algorithm>

namespace ReportMarkup {

QString html(const QString& sText)
{
    QString out;
    appendHtml(out, sText);
    return out;
}

void appendHtml(QString& out, QStringView sText)
{
    // The writer is a temporary that ends with this statement, so the text has its true length
    // again when the function returns.
    HtmlWriter(out, sText.size()).appendHtml(sText);
}

void appendCell(QString& out, QStringView sText, QStringView sOpening)
{
    // The expected length is exact when nothing in the text needs escaping, so such a cell makes
    // room once and never calls grow().
    HtmlWriter writer(out, sOpening.size() + sText.size() + cellClosing.size());
    writer.append(sOpening);
    writer.appendHtml(sText);
    writer.append(cellClosing);
}

namespace {

char16_t* characters(QString& s)
{
    return reinterpret_cast<char16_t*>(s.data());
}

} // namespace

HtmlWriter::HtmlWriter(QString& out, qsizetype nExpected) : m_out(out)
{
    // Growth is tied to the length already there to keep many small appends cheap. With 1000
    // characters present and 200 expected, a string whose capacity is below 1200 gets room for
    // 1500, and the next cells fit without another move.
    const qsizetype start = out.size();
    // A text written to piece by piece grows by half its length when it has to grow.
    makeRoom(start, start + nExpected, start + start / 2);
}

HtmlWriter::~HtmlWriter()
{
    // Drops the room that was asked for but not used; m_next marks the end of what was really
    // written.
    m_out.resize(m_next - characters(m_out));
}

// The text as long as nRoom, its characters after nWritten left as they are. When the text has to
// grow, it takes room for nRoom or nCapacity characters, whichever is more, and no more: a text
// grown by resizing alone would take up to twice what it holds.
void HtmlWriter::makeRoom(qsizetype nWritten, qsizetype nRoom, qsizetype nCapacity)
{
    // Cutting to the written part first means that a move to a larger block carries over only
    // characters that count.
    m_out.resize(nWritten);
    if (nRoom > m_out.capacity())
        m_out.reserve(std::max(nRoom, nCapacity));
    m_out.resize(nRoom);
    // Resizing or reserving may have moved the characters, so both pointers are taken afresh. A
    // pointer obtained before this call must not be used after it.
    m_next = characters(m_out) + nWritten;
    m_end = characters(m_out) + nRoom;
}

// More is written than expected when texts are escaped: room for a sixteenth more, so that the
// escaped texts still to come seldom make it grow again.
void HtmlWriter::grow(qsizetype n)
{
    // The offset has to be worked out before makeRoom() changes the string, as m_next may point
    // into the old block afterwards.
    const qsizetype written = m_next - characters(m_out);
    const qsizetype room = m_out.size();
    // With room for 1600, 1590 written and 20 more to come, the choice is between 1610 and 1600 +
    // 100 + 64 = 1764, so 1764 is taken. The 64 keeps the step useful for short texts, where a
    // sixteenth is next to nothing. The capacity of 0 adds no further demand.
    makeRoom(written, std::max(written + n, room + room / 16 + 64), 0);
}

void HtmlWriter::appendEscaped(QStringView sText)
{
    // The inline appendHtml() may already have copied this text unescaped, but it left m_next
    // where it was, so writing starts at the same place and covers that copy. For "a<b" the loop
    // writes "a", then "&lt;", sets plain to 2, and the last append adds "b".
    qsizetype plain = 0; // the start of the characters not yet written
    for (qsizetype i = 0; i < sText.size(); ++i) {
        const char16_t c = sText[i].unicode();
        const char* reference = c == u'&'   ? "&amp;"
                                : c == u'<' ? "&lt;"
                                : c == u'>' ? "&gt;"
                                : c == u'"' ? "&quot;"
                                            : nullptr;
        if (!reference)
            continue;
        append(sText.mid(plain, i - plain));
        const qsizetype length = qsizetype(std::strlen(reference));
        // Asked for after the plain run is appended, since either call may move the characters;
        // the pointer is good only until the next request for room.
        char16_t* to = room(length);
        for (qsizetype k = 0; k < length; ++k)
            to[k] = char16_t(reference[k]);
        m_next = to + length;
        plain = i + 1;
    }
    append(sText.mid(plain));
}

QString htmlAttribute(const QString& sText)
{
    QString out;
    // A lower bound only: each reference takes more room than the character it replaces, and the
    // string then grows by itself.
    out.reserve(sText.size());
    for (const QChar c : sText) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
        case '\'':
        case '`':
        case '=':
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case '\f':
            // The reference is the character's decimal code, so a blank becomes "&#32;" and a
            // double quote "&#34;". A browser turns these back into the characters when it reads
            // the attribute.
            out += QStringLiteral("&#") + QString::number(c.unicode()) + QLatin1Char(';');
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString titleBar(const QString& sTitle)
{
    return QStringLiteral("<table border = 0 width = 100%>") +
           QStringLiteral("<tr bgcolor = #000000><td><font face = arial color = #FFFFFF> <b> ") + html(sTitle) +
           QStringLiteral("</b></font></td><tr></table><br>") + crlf;
}

QString accountRows(const QString& sAccount, const QString& sEngineLabel, const QString& sEngine, const QString& sDate)
{
    return QStringLiteral("<tr bgcolor=#CCD8EA><td width= 130><font face=arial size=2>Account name:</font></td>"
                          "<td  width= 420><font face=arial size=2>") +
           html(sAccount) + QStringLiteral("</font></td></tr>") + crlf +
           QStringLiteral("<tr bgcolor=#E8E8E8><td width= 130 valign = top><font face=arial size=2>") + sEngineLabel +
           QStringLiteral("</font></td><td  width= 420><font face=arial size=2>") + html(sEngine) +
           QStringLiteral("</font></td><tr>") + crlf +
           QStringLiteral("<tr bgcolor=#CCD8EA><td width= 130 valign = top><font face=arial size=2>Date search:"
                          "</font></td><td width= 420><font face=arial size=2>") +
           html(sDate) + QStringLiteral("</font></td><tr>") + crlf;
}

QString headerCell(const QString& sCaption, std::optional<int> nWidthPercent)
{
    const QString open = nWidthPercent
                             ? QStringLiteral("<th width=") + QString::number(*nWidthPercent) + QStringLiteral("%>")
                             : QStringLiteral("<th >");
    return open + QStringLiteral("<font face=arial size=2 color=#FFFFFF>") + html(sCaption) +
           QStringLiteral("</font></th>") + crlf;
}

QString logo(const clsPreference& preference, const QString& sPosition)
{
    if (preference.LogoPosition().compare(sPosition, Qt::CaseInsensitive) != 0 || preference.LogoURL().isEmpty())
        return QString();
    return QStringLiteral(" <img src =\"") + htmlAttribute(preference.LogoURL()) + QStringLiteral("\">");
}

QString htmlFooter(const clsPreference& preference)
{
    QString footer = QStringLiteral("<center>") + crlf;
    const QString bottomLogo = logo(preference, QStringLiteral("Bottom"));
    // The line break belongs to the logo; without one the footer starts directly with the
    // reporter's line.
    if (!bottomLogo.isEmpty())
        footer += bottomLogo + QStringLiteral("<br>");
    footer += QStringLiteral("<font face=arial size =1>This report is generated by : ") +
              html(preference.ReporterName()) + QStringLiteral("<br>") + QStringLiteral("<a href =") +
              htmlAttribute(preference.WebSite()) + QStringLiteral(">") + html(preference.CompanyName()) +
              QStringLiteral("</a>") + QStringLiteral("<br><a href=mailto:") + htmlAttribute(preference.Email()) +
              QStringLiteral(">") + html(preference.Email()) + QStringLiteral("</a>") + QStringLiteral("<br></font>");
    return footer + QStringLiteral("</center>") + crlf;
}

QList<int> textColumnWidths(QList<int> nWidths, const QList<QStringList>& rows)
{
    for (const QStringList& row : rows) {
        // The smaller of the two sizes bounds the loop, so a short row leaves the later widths
        // alone and surplus texts are ignored. With a width of 7, a text of 5 characters changes
        // nothing, while one of 7 makes the column 8, which keeps a blank before the next column.
        for (qsizetype i = 0; i < qMin(row.size(), nWidths.size()); ++i)
            nWidths[i] = qMax(nWidths[i], int(row[i].size()) + 1);
    }
    return nWidths;
}

QString textColumns(const QStringList& texts, const QList<int>& nWidths)
{
    QString line;
    // A text without a width of its own gets 0 from value() and is added unpadded; a text longer
    // than its width is kept whole.
    for (qsizetype i = 0; i < texts.size(); ++i)
        line += texts[i].leftJustified(nWidths.value(i), QLatin1Char(' '));
    return line;
}

QString textFooter(const clsPreference& preference)
{
    const QString tabs(5, QLatin1Char('\t'));
    return tabs + QStringLiteral("This report is generated by: ") + preference.ReporterName() + crlf + tabs +
           preference.CompanyName() + crlf + tabs + preference.WebSite();
}

} // namespace ReportMarkup
