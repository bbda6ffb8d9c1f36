/*
 * Turns stored text into shown text, decoding only for the Chinese edition. Keywords and names
 * take different routes: a keyword that cannot be decoded is logged, while a name falls back to
 * its stored form.
 */
#include "GoogleKeywordText.h"

#include "AnsiCodePage.h"
#include "EngineName.h"
#include "clsCodePage.h"
#include "modCommon.h"

#include <QStringDecoder>

namespace GoogleKeywordText {

QString CovertUnicodeToChinese(const QString& sText)
{
    bool ok = true;
    const QString text = clsCodePage().CovertToWideChar(sText, 65001, &ok);
    if (!ok && !sText.isEmpty())
        modCommon::WriteErrorLog(QStringLiteral("CovertUnicodeToChinese: a character of the text is not one byte: ") +
                                 modCommon::logExcerpt(sText));
    return text;
}

QString display(const QString& sEngine, const QString& sKeyword)
{
    return EngineName::isGoogleChina(sEngine) ? CovertUnicodeToChinese(sKeyword) : sKeyword;
}

QString displayName(const QString& sEngine, const QString& sName)
{
    if (!EngineName::isGoogleChina(sEngine))
        return sName;
    bool lossless = true;
    const QByteArray bytes = AnsiCodePage::encode(sName, &lossless);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    // Both tests are needed: a lossy encoding would decode altered bytes, and a decoding error
    // means the name was not UTF-8 bytes at all.
    return lossless && !utf8.hasError() ? decoded : sName;
}

} // namespace GoogleKeywordText
