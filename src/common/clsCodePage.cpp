#include "clsCodePage.h"

#include "AnsiCodePage.h"

#include <QObject>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVariant>

QByteArray clsCodePage::converterName(int cpg)
{
    switch (cpg) {
    case 65001:
        return "UTF-8";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 936:
        return "GBK";
    case 932:
        return "Shift_JIS";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 874:
        return "windows-874";
    case 20127:
        return "US-ASCII";
    case 28591:
        return "ISO-8859-1";
    case 54936:
        return "GB18030";
    default:
        break;
    }
    if (cpg >= 1250 && cpg <= 1258)
        return "windows-" + QByteArray::number(cpg);
    if (cpg >= 28592 && cpg <= 28599)
        return "ISO-8859-" + QByteArray::number(cpg - 28590);
    return QByteArray();
}

QString clsCodePage::CovertToWideChar(const QString& sText, int cpg, bool* ok) const
{
    bool lossless = true;
    const QByteArray bytes = AnsiCodePage::encode(sText, &lossless);
    if (ok)
        *ok = !sText.isEmpty() && lossless;
    if (sText.isEmpty() || !lossless)
        return QString();
    if (cpg == 1200 || cpg == 1201) {
        // The bytes themselves, each pair low byte first (1201 is not swapped either).
        QString out;
        for (qsizetype i = 0; i < bytes.size(); i += 2) {
            const unsigned low = static_cast<unsigned char>(bytes[i]);
            const unsigned high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
            out.append(QChar(char16_t(low | (high << 8))));
        }
        return out;
    }
    return AToW(bytes, cpg, 0);
}

QString clsCodePage::AToW(const QByteArray& bytes, int cpg, int) const
{
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray input = nul < 0 ? bytes : bytes.left(nul);
    if (input.isEmpty())
        return QString();
    const QByteArray name = converterName(cpg);
    if (!name.isEmpty() && name != "UTF-16LE" && name != "UTF-16BE") {
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) {
            const QString text = decoder.decode(input);
            if (!text.isEmpty())
                return text;
        }
    }
    return AnsiCodePage::decode(input);
}

QByteArray clsCodePage::WToA(const QString& sUnicodeString, int cpg, int) const
{
    if (sUnicodeString.isEmpty())
        return QByteArray();
    if (cpg == 1252)
        return AnsiCodePage::encode(sUnicodeString);
    const QByteArray name = converterName(cpg);
    if (name.isEmpty())
        return QByteArray();
    QStringEncoder encoder(name.constData());
    if (!encoder.isValid())
        return QByteArray();
    return encoder.encode(sUnicodeString);
}

void clsCodePage::TextEx(QObject* ctl, const QString& sUnicodeString, int) const
{
    if (!ctl)
        return;
    ctl->setProperty("text", sUnicodeString);
    QMetaObject::invokeMethod(ctl, "update");
}

int clsCodePage::ChsFromCpg(int cpg) const
{
    switch (cpg) {
    case 932:
        return 128; // SHIFTJIS_CHARSET
    case 936:
        return 134; // GB2312_CHARSET
    case 949:
        return 129; // HANGUL_CHARSET
    case 950:
        return 136; // CHINESEBIG5_CHARSET
    case 1361:
        return 130; // JOHAB_CHARSET
    case 874:
        return 222; // THAI_CHARSET
    case 1250:
        return 238; // EASTEUROPE_CHARSET
    case 1251:
        return 204; // RUSSIAN_CHARSET
    case 1253:
        return 161; // GREEK_CHARSET
    case 1254:
        return 162; // TURKISH_CHARSET
    case 1255:
        return 177; // HEBREW_CHARSET
    case 1256:
        return 178; // ARABIC_CHARSET
    case 1257:
        return 186; // BALTIC_CHARSET
    case 1258:
        return 163; // VIETNAMESE_CHARSET
    default:
        return 0; // ANSI_CHARSET, also for code pages without a character set of their own
    }
}
