#pragma once

#include <QByteArray>
#include <QString>

class QObject;

// Conversion between Unicode text and the byte encodings of Windows code pages
// (65001 UTF-8, 936 Simplified Chinese, 932 Japanese, 949 Korean, 950 Traditional Chinese,
// 1250-1258, 874, 1200/1201 UTF-16 and the other code pages the system's converters know).
class clsCodePage
{
public:
    // The text that the bytes of sText (each character taken as its Windows-1252 byte) decode to
    // in code page cpg. An empty text or a character that is not one byte fails: *ok is set to
    // false and "" comes back.
    QString CovertToWideChar(const QString& sText, int cpg, bool* ok = nullptr) const;

    // The bytes of sUnicodeString in code page cpg ("" when the code page is unknown).
    QByteArray WToA(const QString& sUnicodeString, int cpg, int lFlags = 0) const;

    // Decodes bytes (up to the first NUL) in the code page, or in Windows-1252 when that yields
    // nothing; "" when neither does.
    QString AToW(const QByteArray& bytes, int cpg, int lFlags = 0) const;

    // Shows the text in a control (its "text" property). Qt's controls draw Unicode, so the text
    // is shown as it is; the code page only decides whether it can be shown at all.
    void TextEx(QObject* ctl, const QString& sUnicodeString, int cp) const;

    // The font character set of a code page; 0 when there is none (1252 is the ANSI set, 0).
    int ChsFromCpg(int cpg) const;

    // The converter name of a Windows code page, or "" for one we do not know.
    static QByteArray converterName(int cpg);
};
