#pragma once

#include "modCommon.h"

#include <QString>

// The engine names the program ties handling to, and every test made on an engine name, each with
// its own rule: "exact" or "contains", and "any case" (letter case ignored) or "case counts".
// The list of engines itself lives only in the engine data file; its name "Ah-ha" is "Enhance"
// everywhere in the program. An engine name also names the engine's folders under Accounts and
// Results, its enabled flag in the registry and its section in the engine data file, so only safe
// names (isSafe) are taken from the file.
namespace EngineName {

inline const QString Overture = QStringLiteral("Overture");
inline const QString FindWhat = QStringLiteral("FindWhat");
inline const QString Kanoodle = QStringLiteral("Kanoodle.com");
inline const QString Espotting = QStringLiteral("Espotting");
inline const QString Xuppa = QStringLiteral("Xuppa(Bay9)");
inline const QString Sprinks = QStringLiteral("Sprinks.com");
inline const QString Epilot = QStringLiteral("Epilot");
inline const QString SevenSearch = QStringLiteral("7Search");
inline const QString Lycos = QStringLiteral("Lycos");
inline const QString Enhance = QStringLiteral("Enhance");
inline const QString AhHa = QStringLiteral("Ah-ha"); // how the engine data file lists Enhance
inline const QString SearchFeed = QStringLiteral("SearchFeed");
inline const QString BrainFox = QStringLiteral("BrainFox");
inline const QString Google = QStringLiteral("Google");
inline const QString GoogleChina = QStringLiteral("Google(CN)");

// The program's name of an engine listed in the engine data file: "Ah-ha" (exactly so) becomes
// "Enhance"; every other name stays.
QString fromListed(const QString& sListedName);

// Whether a name may name folders, registry values and sections: not empty, not ".", without
// "/", "\", ".." or a control character, and one that Windows can keep as a folder name
// (modCommon::windowsNameProblem). *sReason says why not.
bool isSafe(const QString& sName, QString* sReason = nullptr);

// --- Overture and its country editions ---
// Contains "Overture", case counts: the Overture lookup requests.
bool hasOvertureLookup(const QString& sName);
// Contains "Overture", any case: Overture result parsing and keyword-file handling.
bool isOvertureFamily(const QString& sName);
// The two-letter market: "US" for "Overture"; for another name that ends in ")" the two characters
// before it ("Overture(UK)" gives "UK"); "US" for every other name.
QString overtureMarket(const QString& sName);
// Contains "Overture(JP)" or "Google(CN)", any case: the keyword is form-encoded before its lookup.
bool formEncodesLookupKeyword(const QString& sName);

// --- Engines picked by their whole name, any case (their connectors) ---
bool isFindWhat(const QString& sName);
bool isKanoodle(const QString& sName);
bool isXuppa(const QString& sName);
bool isSprinks(const QString& sName);
bool isEpilot(const QString& sName);
bool is7Search(const QString& sName);
bool isLycos(const QString& sName);
bool isEnhance(const QString& sName);
bool isSearchFeed(const QString& sName);
bool isBrainFox(const QString& sName);
// "Espotting", "Espotting(FR)", "Espotting(DE)", "Espotting(IT)", "Espotting(ES)".
bool hasEspottingConnector(const QString& sName);

// --- Partner lookups: contains, case counts (the lookup request and its result parser) ---
bool hasKanoodleLookup(const QString& sName);
bool hasEspottingLookup(const QString& sName);
bool hasEpilotLookup(const QString& sName);
bool hasSearchFeedLookup(const QString& sName);
bool hasBrainFoxLookup(const QString& sName);

// --- Families: contains, any case ---
// Espotting result parsing and the account window's Espotting handling.
bool isEspottingFamily(const QString& sName);
// Sprinks result parsing.
bool isSprinksFamily(const QString& sName);
// "7SEARCH": the market lookup's handling of listing addresses.
bool is7SearchFamily(const QString& sName);
// The Lycos result parser.
bool isLycosFamily(const QString& sName);
// Google AdWords: the Google account window and every Google rule.
bool isGoogle(const QString& sName);

// --- The stored market bids a keyword takes back after a download (keyword files) ---
// The name occurs (any case) inside "Overture", "FindWhat", "Kanoodle.com", "Espotting",
// "SearchFeed" and "BrainFox" joined together, or contains "Espotting" (any case): every stored
// position bid is taken back. Overture's country editions are not in this group.
bool takesBackEveryStoredBid(const QString& sName);
// The name occurs (any case) inside "Epilot" and "Enhance" joined together: no stored position bid
// is taken back.
bool takesBackNoStoredBid(const QString& sName);

// --- What a stored keyword takes from the engine when a download returns it again (any case) ---
// The name occurs inside "Enhance", "Kanoodle.com", "BrainFox" and "Google" joined together, names
// a Google edition, is "FindWhat" or contains "Espotting": the stored keyword keeps its own
// position. These engines' downloads read no position (a Google page shows none, the FindWhat and
// Espotting replies carry none), so a keyword keeps the one its last lookup found: a bid pass right
// after a download would otherwise take an empty position for "not listed" and outbid the account's
// own listing.
bool downloadKeepsStoredPosition(const QString& sName);
// The engine's own values the stored keyword takes besides its bids and position: the first of
// these rules that holds.
enum class DownloadedValues {
    Overture,    // contains "Overture": listing id, bid type, new position, category
    FindWhat,    // contains "FindWhat": listing id and site id
    EpilotLycos, // occurs inside "Epilot" and "Lycos" joined together: the five position bids
    ListingId,   // contains "Espotting", "Kanoodle.com" or "Enhance": the listing id
    Sprinks,     // contains "Sprinks.com": the first three position bids
    FirstBid,    // does not contain "Google": the bid of position 1
    Google,      // the five position bids, both ids, update number, count and the conversion figures
};
DownloadedValues downloadedValues(const QString& sName);

// --- Finer rules ---
// "Sprinks.com" exactly, case counts: "_" in keywords become blanks before a lookup.
bool lookupTurnsUnderscoresIntoBlanks(const QString& sName);
// "Google(CN)", any case: keywords in the Chinese character set.
bool isGoogleChina(const QString& sName);
// "Google(DE)", "Google(FR)", "Google(IT)", "Google(ES)", "Google(SP)", any case: amounts with a
// decimal comma.
bool usesDecimalComma(const QString& sName);
// A Google name that is "Google" itself or contains "au", "ca" or "UK", any case: an English edition.
bool isEnglishGoogle(const QString& sName);

// The form the engine's pages and replies write amounts in: on a Google edition its own (a decimal
// comma on the comma editions, usesDecimalComma, a point on the others); on an edition of another
// engine for a land that writes a decimal comma or whose form the program was not told
// ("Espotting(FR)", "Overture(DE)": a name ending in two letters in brackets other than UK, US,
// AU, CA, JP and CN) none is known; on every other engine ("7Search", "Espotting", "Xuppa(Bay9)")
// a decimal point with thousands grouped by ",".
modCommon::AmountForm amountForm(const QString& sName);

} // namespace EngineName
