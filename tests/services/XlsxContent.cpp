/*
 * Reads a workbook by running the unzip tool and parsing the XML members it prints. The
 * constructor lists the members first, then loads the shared strings and the styles, because cells
 * refer to both by index and value() and style() resolve those indexes later. Cell queries parse
 * the sheet anew and scan it for the reference; the raw bytes of a member are cached, the parsed
 * tree is not. Nothing here reports an error: a missing member, element or attribute turns into a
 * null element and ends as an empty result.
 */
#include "XlsxContent.h"

#include <QProcess>

namespace {

// Direct children only, in document order. A null parent gives an empty list, so callers can chain
// firstChildElement() into this without checking.
QList<QDomElement> children(const QDomNode& parent, const QString& tag)
{
    QList<QDomElement> result;
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        result.append(e);
    return result;
}

// Index 0 is the first item. An index out of range gives a null element, whose attributes read as
// empty strings and whose children are null again.
QDomElement nth(const QDomDocument& doc, const QString& list, const QString& item, int index)
{
    const QList<QDomElement> items = children(doc.documentElement().firstChildElement(list), item);
    return index >= 0 && index < items.size() ? items.at(index) : QDomElement();
}

} // namespace

XlsxContent::XlsxContent(const QString& file) : m_file(file)
{
    QProcess list;
    list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), file});
    // waitForFinished() is also false when unzip cannot be started. Leaving here keeps isValid()
    // false and the member list, shared strings and styles empty.
    if (!list.waitForFinished() || list.exitCode() != 0)
        return;
    m_members = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    m_valid = m_members.contains(QStringLiteral("xl/workbook.xml"));

    QDomDocument strings;
    strings.setContent(member(QStringLiteral("xl/sharedStrings.xml")));
    // The position in this list is the number a cell stores, so an empty entry must be kept as
    // well. text() joins the runs of a string that is split by formatting.
    for (const QDomElement& si : children(strings.documentElement(), QStringLiteral("si")))
        m_sharedStrings.append(si.text());
    m_styles.setContent(member(QStringLiteral("xl/styles.xml")));
}

// Const for the callers although it fills m_read, which is mutable for this purpose.
QByteArray XlsxContent::member(const QString& name) const
{
    if (const auto cached = m_read.constFind(name); cached != m_read.constEnd())
        return *cached;
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), m_file, name});
    // A failure is not cached, so asking again for a missing member runs unzip again.
    if (!unzip.waitForFinished() || unzip.exitCode() != 0)
        return QByteArray();
    return m_read[name] = unzip.readAllStandardOutput();
}

// Names in workbook order. The other methods take the number in the sheet's file name instead, not
// a position in this list.
QStringList XlsxContent::sheetNames() const
{
    QDomDocument workbook;
    workbook.setContent(member(QStringLiteral("xl/workbook.xml")));
    QStringList names;
    for (const QDomElement& s :
         children(workbook.documentElement().firstChildElement(QStringLiteral("sheets")), QStringLiteral("sheet")))
        names.append(s.attribute(QStringLiteral("name")));
    return names;
}

// Sheet 1 is xl/worksheets/sheet1.xml. For a number without a member the document stays empty, and
// the queries built on it find nothing.
QDomDocument XlsxContent::sheetXml(int sheet) const
{
    QDomDocument doc;
    doc.setContent(member(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    return doc;
}

QDomElement XlsxContent::cellElement(int sheet, const QString& ref) const
{
    const QDomDocument doc = sheetXml(sheet);
    const QDomElement data = doc.documentElement().firstChildElement(QStringLiteral("sheetData"));
    for (const QDomElement& row : children(data, QStringLiteral("row"))) {
        for (const QDomElement& c : children(row, QStringLiteral("c"))) {
            // The match is exact, so "b3" does not find "B3". QDom nodes are reference counted:
            // the returned element and its children outlive the local document.
            if (c.attribute(QStringLiteral("r")) == ref)
                return c;
        }
    }
    return QDomElement();
}

QString XlsxContent::type(int sheet, const QString& ref) const
{
    const QDomElement c = cellElement(sheet, ref);
    // Without a stored value, a formula counts as "str" and anything else as no type, so a cell
    // that carries nothing but a style gives "".
    if (c.isNull() || c.firstChildElement(QStringLiteral("v")).isNull())
        return c.firstChildElement(QStringLiteral("f")).isNull() ? QString() : QStringLiteral("str");
    // A missing t attribute means a number. A formula with a stored result reports the type of
    // that result.
    return c.attribute(QStringLiteral("t"), QStringLiteral("n"));
}

QString XlsxContent::value(int sheet, const QString& ref) const
{
    const QDomElement c = cellElement(sheet, ref);
    const QString v = c.firstChildElement(QStringLiteral("v")).text();
    // The stored value is an index here: <v>3</v> gives the fourth shared string, and an index
    // past the end gives "".
    if (c.attribute(QStringLiteral("t")) == QLatin1String("s"))
        return m_sharedStrings.value(v.toInt());
    return v;
}

QString XlsxContent::formula(int sheet, const QString& ref) const
{
    return cellElement(sheet, ref).firstChildElement(QStringLiteral("f")).text();
}

// Follows indexes through styles.xml: the cell's s picks an entry of cellXfs, and that entry's
// fontId, fillId and borderId pick from their own lists. With s="2" and fontId="1" in the third
// xf, the second font is read. A cell that does not exist is read as style 0.
XlsxContent::CellStyle XlsxContent::style(int sheet, const QString& ref) const
{
    CellStyle s;
    const QDomElement c = cellElement(sheet, ref);
    const QDomElement xf = nth(m_styles, QStringLiteral("cellXfs"), QStringLiteral("xf"),
                               c.attribute(QStringLiteral("s"), QStringLiteral("0")).toInt());
    const auto val = [](const QDomElement& parent, const QString& tag) {
        return parent.firstChildElement(tag).attribute(QStringLiteral("val"));
    };

    const QDomElement font =
        nth(m_styles, QStringLiteral("fonts"), QStringLiteral("font"), xf.attribute(QStringLiteral("fontId")).toInt());
    // The presence of the element decides for bold and italic; an underline element without val
    // means a single line.
    s.bold = !font.firstChildElement(QStringLiteral("b")).isNull();
    s.italic = !font.firstChildElement(QStringLiteral("i")).isNull();
    const QDomElement u = font.firstChildElement(QStringLiteral("u"));
    s.underline = u.isNull() ? QString() : u.attribute(QStringLiteral("val"), QStringLiteral("single"));
    s.fontName = val(font, QStringLiteral("name"));
    s.fontSize = val(font, QStringLiteral("sz")).toDouble();
    s.fontColor = font.firstChildElement(QStringLiteral("color")).attribute(QStringLiteral("rgb"));
    // Calibri and size 11 count as the defaults and are blanked, so a test cannot tell a cell that
    // names them from one left alone.
    if (s.fontName == QLatin1String("Calibri"))
        s.fontName.clear();
    if (s.fontSize == 11)
        s.fontSize = 0;

    const QDomElement fill =
        nth(m_styles, QStringLiteral("fills"), QStringLiteral("fill"), xf.attribute(QStringLiteral("fillId")).toInt());
    const QDomElement pattern = fill.firstChildElement(QStringLiteral("patternFill"));
    // A solid pattern keeps its visible colour in fgColor. Other patterns leave the fill empty.
    if (pattern.attribute(QStringLiteral("patternType")) == QLatin1String("solid"))
        s.fill = pattern.firstChildElement(QStringLiteral("fgColor")).attribute(QStringLiteral("rgb"));

    const QDomElement border = nth(m_styles, QStringLiteral("borders"), QStringLiteral("border"),
                                   xf.attribute(QStringLiteral("borderId")).toInt());
    // Fills one side's style and colour together; a side the border does not have gives "" for
    // both.
    const auto edge = [&](const QString& tag, QString& style, QString& color) {
        const QDomElement e = border.firstChildElement(tag);
        style = e.attribute(QStringLiteral("style"));
        color = e.firstChildElement(QStringLiteral("color")).attribute(QStringLiteral("rgb"));
    };
    edge(QStringLiteral("left"), s.left, s.leftColor);
    edge(QStringLiteral("right"), s.right, s.rightColor);
    edge(QStringLiteral("top"), s.top, s.topColor);
    edge(QStringLiteral("bottom"), s.bottom, s.bottomColor);

    // The built-in format 2 is "0.00"; formats of the workbook's own stand in numFmts.
    const int numFmtId = xf.attribute(QStringLiteral("numFmtId"), QStringLiteral("0")).toInt();
    if (numFmtId == 2)
        s.numberFormat = QStringLiteral("0.00");
    // Id 0 is General and skips the search, leaving the format empty. A built-in id other than 2
    // with no entry here also ends up empty.
    for (QDomElement f = m_styles.documentElement()
                             .firstChildElement(QStringLiteral("numFmts"))
                             .firstChildElement(QStringLiteral("numFmt"));
         numFmtId != 0 && !f.isNull(); f = f.nextSiblingElement(QStringLiteral("numFmt"))) {
        if (f.attribute(QStringLiteral("numFmtId")).toInt() == numFmtId)
            s.numberFormat = f.attribute(QStringLiteral("formatCode"));
    }

    // Alignment stands inside the xf itself, not in a list of its own.
    const QDomElement alignment = xf.firstChildElement(QStringLiteral("alignment"));
    s.horizontal = alignment.attribute(QStringLiteral("horizontal"));
    s.vertical = alignment.attribute(QStringLiteral("vertical"));
    s.shrinkToFit = alignment.attribute(QStringLiteral("shrinkToFit")) == QLatin1String("1");
    return s;
}

QStringList XlsxContent::merges(int sheet) const
{
    QStringList refs;
    const QDomDocument doc = sheetXml(sheet);
    for (const QDomElement& m :
         children(doc.documentElement().firstChildElement(QStringLiteral("mergeCells")), QStringLiteral("mergeCell")))
        refs.append(m.attribute(QStringLiteral("ref")));
    return refs;
}

QMap<int, double> XlsxContent::columnWidths(int sheet) const
{
    QMap<int, double> widths;
    const QDomDocument doc = sheetXml(sheet);
    for (const QDomElement& col :
         children(doc.documentElement().firstChildElement(QStringLiteral("cols")), QStringLiteral("col"))) {
        // One col element can cover a span: min="2" max="4" gives entries for columns 2, 3 and 4.
        // Columns no element names are absent from the map.
        for (int c = col.attribute(QStringLiteral("min")).toInt(); c <= col.attribute(QStringLiteral("max")).toInt();
             ++c)
            widths[c] = col.attribute(QStringLiteral("width")).toDouble();
    }
    return widths;
}

QMap<int, double> XlsxContent::rowHeights(int sheet) const
{
    QMap<int, double> heights;
    const QDomDocument doc = sheetXml(sheet);
    for (const QDomElement& row :
         children(doc.documentElement().firstChildElement(QStringLiteral("sheetData")), QStringLiteral("row"))) {
        // Rows without a height of their own are left out rather than reported as 0.
        if (row.hasAttribute(QStringLiteral("ht")))
            heights[row.attribute(QStringLiteral("r")).toInt()] = row.attribute(QStringLiteral("ht")).toDouble();
    }
    return heights;
}

QList<int> XlsxContent::rowBreaks(int sheet) const
{
    QList<int> rows;
    const QDomDocument doc = sheetXml(sheet);
    for (const QDomElement& brk :
         children(doc.documentElement().firstChildElement(QStringLiteral("rowBreaks")), QStringLiteral("brk")))
        rows.append(brk.attribute(QStringLiteral("id")).toInt());
    return rows;
}
