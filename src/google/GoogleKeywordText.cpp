#include "GoogleKeywordText.h"

#include "EngineName.h"
#include "clsCodePage.h"
#include "modCommon.h"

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

} // namespace GoogleKeywordText
