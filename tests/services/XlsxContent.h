#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// What an .xlsx file holds, read back for the tests: its members come out through `unzip -p` (each
// read once), and the sheets' cells and their styles are looked up by cell reference ("B3").
class XlsxContent
{
public:
    struct CellStyle
    {
        bool bold = false;
        bool italic = false;
        QString underline;   // "" none, "single", "double", ...
        QString fontName;    // "" is the default font
        double fontSize = 0; // 0 is the default size
        QString fontColor;   // "FFRRGGBB" or ""
        QString fill;        // "FFRRGGBB" or ""
        QString horizontal;  // alignment, "" when none
        QString vertical;
        bool shrinkToFit = false;
        QString numberFormat;             // "" General, else its format code ("0.00")
        QString left, right, top, bottom; // border styles
        QString leftColor, rightColor, topColor, bottomColor;
    };

    explicit XlsxContent(const QString& file);

    bool isValid() const { return m_valid; }
    QStringList members() const { return m_members; }
    QByteArray member(const QString& name) const;
    QStringList sheetNames() const;

    // The value of a cell as the file gives it (shared strings resolved), "" when there is none.
    QString value(int sheet, const QString& ref) const;
    // "s" shared string, "n" number, "str" formula, "" none.
    QString type(int sheet, const QString& ref) const;
    QString formula(int sheet, const QString& ref) const;
    CellStyle style(int sheet, const QString& ref) const;
    QStringList merges(int sheet) const;
    // Column width per column number, row height per row number.
    QMap<int, double> columnWidths(int sheet) const;
    QMap<int, double> rowHeights(int sheet) const;
    QList<int> rowBreaks(int sheet) const;
    QDomDocument sheetXml(int sheet) const;

private:
    QDomElement cellElement(int sheet, const QString& ref) const;

    QString m_file;
    bool m_valid = false;
    QStringList m_members;
    QStringList m_sharedStrings;
    QDomDocument m_styles;
    mutable QHash<QString, QByteArray> m_read;
};
