/*
 * Decides from an engine's name which handling it gets, by text comparison alone. The helpers at
 * the top hold the matching rules, whole name or part, letter case ignored or not, and most tests
 * just pair one of them with a name. A few group tests work the other way round and look for the
 * engine's name inside several names joined together. Where a function tries several rules, the
 * first that holds wins, so their order is part of the result. isSafe() stands apart: it judges
 * whether a name may be used for folders, registry values and sections.
 */
#include "EngineName.h"

#include "modCommon.h"

#include <initializer_list>

namespace {

bool exactAnyCase(const QString& name, const QString& engine)
{
    return name.compare(engine, Qt::CaseInsensitive) == 0;
}

// The entries are read as Latin-1, one character per byte, so they have to stay within that set.
bool exactAnyCase(const QString& name, std::initializer_list<const char*> engines)
{
    for (const char* engine : engines) {
        if (name.compare(QLatin1String(engine), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool contains(const QString& name, const QString& fragment)
{
    return name.contains(fragment, Qt::CaseSensitive);
}

bool containsAnyCase(const QString& name, const QString& fragment)
{
    return name.contains(fragment, Qt::CaseInsensitive);
}

} // namespace

namespace EngineName {

QString fromListed(const QString& sListedName)
{
    return sListedName == AhHa ? Enhance : sListedName;
}

bool isSafe(const QString& sName, QString* sReason)
{
    // Gives back false each time, so that a check can set the reason and leave in one statement.
    auto refuse = [sReason](const char* why) {
        if (sReason)
            *sReason = QLatin1String(why);
        return false;
    };
    if (sName.isEmpty())
        return refuse("it is empty");
    if (sName == QLatin1String("."))
        return refuse("it is \".\"");
    // Looks anywhere in the name, so "a..b" is refused as well as ".." itself; only the single dot
    // needs its own test above.
    if (sName.contains(QLatin1String("..")))
        return refuse("it holds \"..\"");
    for (const QChar c : sName) {
        // Both separators are refused on every platform, not just the one the system uses.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return refuse("it holds a path separator");
        if (c.category() == QChar::Other_Control)
            return refuse("it holds a control character");
    }
    const QString problem = modCommon::windowsNameProblem(sName);
    if (!problem.isEmpty()) {
        if (sReason)
            *sReason = problem;
        return false;
    }
    return true;
}

bool hasOvertureLookup(const QString& sName)
{
    return contains(sName, Overture);
}

bool isOvertureFamily(const QString& sName)
{
    return containsAnyCase(sName, Overture);
}

QString overtureMarket(const QString& sName)
{
    // "Overture(UK)" has 12 characters, so the two from position 9 are "UK". Letter case counts
    // here: "overture(UK)" falls through to "US".
    if (sName != Overture && contains(sName, Overture) && sName.endsWith(QLatin1Char(')')) && sName.size() >= 3)
        return sName.mid(sName.size() - 3, 2);
    return QStringLiteral("US");
}

bool formEncodesLookupKeyword(const QString& sName)
{
    return containsAnyCase(sName, QStringLiteral("Overture(JP)")) || containsAnyCase(sName, GoogleChina);
}

bool isFindWhat(const QString& sName)
{
    return exactAnyCase(sName, FindWhat);
}

bool isKanoodle(const QString& sName)
{
    return exactAnyCase(sName, Kanoodle);
}

bool isXuppa(const QString& sName)
{
    return exactAnyCase(sName, Xuppa);
}

bool isSprinks(const QString& sName)
{
    return exactAnyCase(sName, Sprinks);
}

bool isEpilot(const QString& sName)
{
    return exactAnyCase(sName, Epilot);
}

bool is7Search(const QString& sName)
{
    return exactAnyCase(sName, SevenSearch);
}

bool isLycos(const QString& sName)
{
    return exactAnyCase(sName, Lycos);
}

bool isEnhance(const QString& sName)
{
    return exactAnyCase(sName, Enhance);
}

bool isSearchFeed(const QString& sName)
{
    return exactAnyCase(sName, SearchFeed);
}

bool isBrainFox(const QString& sName)
{
    return exactAnyCase(sName, BrainFox);
}

bool hasEspottingConnector(const QString& sName)
{
    // The editions are listed one by one: "Espotting(UK)" belongs to isEspottingFamily() but has
    // no connector here.
    return exactAnyCase(sName, {"Espotting", "Espotting(FR)", "Espotting(DE)", "Espotting(IT)", "Espotting(ES)"});
}

bool hasKanoodleLookup(const QString& sName)
{
    return contains(sName, Kanoodle);
}

bool hasEspottingLookup(const QString& sName)
{
    return contains(sName, Espotting);
}

bool hasEpilotLookup(const QString& sName)
{
    return contains(sName, Epilot);
}

bool hasSearchFeedLookup(const QString& sName)
{
    return contains(sName, SearchFeed);
}

bool hasBrainFoxLookup(const QString& sName)
{
    return contains(sName, BrainFox);
}

bool isEspottingFamily(const QString& sName)
{
    return containsAnyCase(sName, Espotting);
}

bool isSprinksFamily(const QString& sName)
{
    // Shorter than the constant Sprinks, which ends in ".com", so a name without that ending
    // belongs to the family though isSprinks() refuses it.
    return containsAnyCase(sName, QStringLiteral("Sprinks"));
}

bool is7SearchFamily(const QString& sName)
{
    return containsAnyCase(sName, QStringLiteral("7SEARCH"));
}

bool isLycosFamily(const QString& sName)
{
    return containsAnyCase(sName, Lycos);
}

bool isGoogle(const QString& sName)
{
    return containsAnyCase(sName, Google);
}

bool takesBackEveryStoredBid(const QString& sName)
{
    static const QString group = Overture + FindWhat + Kanoodle + Espotting + SearchFeed + BrainFox;
    // The name is sought inside the joined text, so a part such as "Kanoodle" matches too, while a
    // longer name such as "Overture(UK)" does not. "Espotting(FR)" is longer as well, hence the
    // second test.
    return group.contains(sName, Qt::CaseInsensitive) || containsAnyCase(sName, Espotting);
}

bool takesBackNoStoredBid(const QString& sName)
{
    static const QString group = Epilot + Enhance;
    // Again the name is sought in the joined text: "Epilot" matches, "Epilot(UK)" does not.
    return group.contains(sName, Qt::CaseInsensitive);
}

bool lookupTurnsUnderscoresIntoBlanks(const QString& sName)
{
    return sName == Sprinks;
}

bool isGoogleChina(const QString& sName)
{
    return exactAnyCase(sName, GoogleChina);
}

bool usesDecimalComma(const QString& sName)
{
    return exactAnyCase(sName, {"Google(DE)", "Google(FR)", "Google(IT)", "Google(ES)", "Google(SP)"});
}

modCommon::AmountForm amountForm(const QString& sName)
{
    // Google editions are settled first; otherwise "Google(DE)" would reach the bracket rule below
    // and come out with no known form.
    if (isGoogle(sName))
        return usesDecimalComma(sName) ? modCommon::AmountForm::comma() : modCommon::AmountForm::point();
    // In "Espotting(FR)", 13 characters long, position 9 is the bracket and "FR" starts at 10.
    // "Xuppa(Bay9)" has an "a" four places from its end, so it is not taken for a land. The length
    // test keeps at() within the name.
    if (sName.size() >= 4 && sName.endsWith(QLatin1Char(')')) && sName.at(sName.size() - 4) == QLatin1Char('(')) {
        const QString land = sName.mid(sName.size() - 3, 2);
        if (land.front().isLetter() && land.back().isLetter() &&
            !exactAnyCase(land, {"UK", "US", "AU", "CA", "JP", "CN"}))
            return modCommon::AmountForm();
    }
    return modCommon::AmountForm::point();
}

bool isEnglishGoogle(const QString& sName)
{
    if (!isGoogle(sName))
        return false;
    // The plain name needs its own test because it holds none of the three letter pairs. They are
    // sought anywhere in the name, so "Google(AU)" passes and "Google(DE)" does not.
    return exactAnyCase(sName, Google) || containsAnyCase(sName, QStringLiteral("au")) ||
           containsAnyCase(sName, QStringLiteral("ca")) || containsAnyCase(sName, QStringLiteral("UK"));
}

bool downloadKeepsStoredPosition(const QString& sName)
{
    static const QString group = Enhance + Kanoodle + BrainFox + Google;
    // The joined text covers "Google" but not longer names such as "Google(DE)", so isGoogle() is
    // asked too. FindWhat counts only by its whole name, Espotting with its country editions.
    return isGoogle(sName) || group.contains(sName, Qt::CaseInsensitive) || isFindWhat(sName) ||
           isEspottingFamily(sName);
}

DownloadedValues downloadedValues(const QString& sName)
{
    static const QString epilotLycos = Epilot + Lycos;
    if (containsAnyCase(sName, Overture))
        return DownloadedValues::Overture;
    if (containsAnyCase(sName, FindWhat))
        return DownloadedValues::FindWhat;
    // Here the name has to occur inside the joined text: "Lycos" does, but "Epilot(UK)" does not
    // and goes on to FirstBid.
    if (epilotLycos.contains(sName, Qt::CaseInsensitive))
        return DownloadedValues::EpilotLycos;
    if (containsAnyCase(sName, Espotting) || containsAnyCase(sName, Kanoodle) || containsAnyCase(sName, Enhance))
        return DownloadedValues::ListingId;
    if (containsAnyCase(sName, Sprinks))
        return DownloadedValues::Sprinks;
    // Catches every name left that is not a Google one, such as "7Search", so a rule for another
    // engine has to stand above it.
    if (!isGoogle(sName))
        return DownloadedValues::FirstBid;
    return DownloadedValues::Google;
}

} // namespace EngineName
