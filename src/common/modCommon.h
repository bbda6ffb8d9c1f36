#pragma once

#include "KeyedCollection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGui/qwindowdefs.h>

#include <exception>
#include <functional>
#include <optional>

class MessageSink;
class QObject;

// The common module: error log, INI access, the Windows folder, shell and collection utilities,
// money text and input validation, text/HTML/URL utilities, file dialogs.
// Every routine traps its own failures and returns its neutral value.
namespace IniFile {
class Snapshot;
}

namespace modCommon {

// --- Error log (Error.log in the program folder) ---

// Appends the text followed by CR LF to Error.log, as Windows-1252 bytes; an entry holding a
// character that code page lacks (a Cyrillic keyword) is written as UTF-8, so no letter of it is
// lost. Written as Windows-1252, the bytes of UTF-8's own line breaks (U+0085, U+2028, U+2029: text
// of a UTF-8 page read as Windows-1252) are each written as a blank, so an entry stays one line. The file is opened at
// the first entry and kept open (created owner-only); when it cannot be opened, the entry is lost and the next entry
// tries again. Never fails its caller. Text from outside the program goes through logExcerpt first.
void WriteErrorLog(const QString& sText);
// Writes the label followed by the failure's description.
void LogFailure(const QString& sLabel, const std::exception& e);

// A text from outside the program (a server's reply, a page, a value read from one) cut down to a
// part of one log line: each hidden text (a password, a session's cookie values, a request's query,
// its post body; each also percent-encoded once or twice in UTF-8 or Windows-1252, XML- or
// JSON-escaped, written as character references (numeric or named), as its UTF-8 bytes read as
// Windows-1252, or in Base64, alone or inside a longer Base64 text) shown as
// masked() wherever it stands, every URL query ("?" up to the next blank or quote) left out,
// nothing kept after "password=" (any case), a line break written as the two characters "\r" or
// "\n", other control and format characters as blanks, runs of blanks as one, at most nMax
// characters (then "..." follows).
QString logExcerpt(const QString& sText, const QStringList& hidden = QStringList(), qsizetype nMax = 200);
// The same, with texts that are masked only where they stand whole and on their own, as a value
// does (a login name in a form field, an input, a cookie, an element, after "name: "): no letter,
// digit or joining mark ("-", ".", "@" before a letter or digit) next to them and no word joined to
// them by a blank. The same letters inside another name ("Brand Terms", "brand-2024") or a sentence
// stay as they are.
QString logExcerpt(const QString& sText, const QStringList& hidden, const QStringList& hiddenValues, qsizetype nMax);
// What a log line shows in place of a password or another secret: "********".
QString masked();

// Closes the error log (shut-down, or before the log file is deleted or moved).
void closeErrorLog();

// The error log's path.
QString errorLogPath();

// --- INI access ---

// The value of a key, at most 559 characters, cut at its first NUL and without trailing blanks;
// "" when the file, the section or the key is missing.
QString ReadINI(const QString& sFileName, const QString& sSection, const QString& sKey);
// The same from a file looked at once for many values (IniFile::Snapshot).
QString ReadINI(const IniFile::Snapshot& file, const QString& sSection, const QString& sKey);

// The whole value, read as ReadINI reads it but never cut at 559 characters: for the files the
// program writes and reads back (an account's settings, its campaigns), whose values a read must
// not shorten. The limit belonged to the original platform's read buffer, not to the files.
QString ReadINIWhole(const QString& sFileName, const QString& sSection, const QString& sKey);
QString ReadINIWhole(const IniFile::Snapshot& file, const QString& sSection, const QString& sKey);

// Writes one value: "1" when it was written, "0" when not.
QString WriteINI(const QString& sFileName, const QString& sSection, const QString& sKey, const QString& sValue);

// The names of the sections of an INI-style file in file order; none when the file is missing.
QStringList ReadINISections(const QString& sFileName);

// The numbers 1, 2, ... whose decimal text ("7", not "07") names a key of the section, ascending;
// none when the file or the section is missing.
QList<int> ReadININumberedKeys(const QString& sFileName, const QString& sSection);

// Removes a key from its section: "1" when the key is gone (or was never there), "0" when not.
QString DeleteINIKey(const QString& sFileName, const QString& sSection, const QString& sKey);

// The text before its first NUL character.
QString TrimNull(const QString& sText);

// The Windows folder with one trailing separator, or "" when there is none.
QString GetWindowsDir();

// --- Shell, engines, collections, Google selectors ---

// How ExecuteFile shows the program it opens.
enum ShowMode : int { swShowNormal = 1, swShowMaximized = 3, swShowDefault = 10 };

// Opens a document or web address with the user's default program (only what the shell service
// allows). Returns 42 when it was opened, 0 when not.
int ExecuteFile(const QString& sFile, int lShowCmd);
// Opens an http or https address with ExecuteFile; anything else is logged under the label and not
// opened. False when nothing was opened.
bool OpenWebAddress(const QString& sAddress, int lShowCmd, const QString& sLabel);

// Whether the user left an engine switched on (registry key Engine; a missing value is "1").
// A stored value that is neither a number nor "True"/"False" sets *ok to false and gives False.
bool IsEngineEnabled(const QString& sEngineName, bool* ok = nullptr);

// Every engine accepts bid updates.
bool CanUpdateBids(const QString& sEngineName);

// Adds every item of the source to the end of the target, without keys; returns the target.
template <typename T>
KeyedCollection<T>& AppendCollection(KeyedCollection<T>& colTarget, const KeyedCollection<T>* colSource)
{
    if (!colSource)
        return colTarget;
    for (int i = 1; i <= colSource->Count(); ++i)
        colTarget.Add(colSource->at(i));
    return colTarget;
}

// True when the collection holds an item under the key (any letter case).
template <typename T> bool ExistsInCollection(const KeyedCollection<T>* col, const QString& sKey)
{
    if (!col || col->isEmpty())
        return false;
    return col->Exists(sKey);
}

// Splits "campaign -- group" into its two names (trimmed); both "" when there is no " -- ".
void GetSeparateCampGrp(const QString& sSelector, QString& sCampaign, QString& sGroup);

// True when the selector's campaign and group (any letter case) match the keyword's campaign
// (WebsiteID) and ad group (ListingId); the selector " ALL" takes every keyword.
bool IsKeywordBelongCampaignAndGroup(const QString& sWebsiteID, const QString& sListingId, const QString& sSelector);

template <typename Keyword> bool IsKeywordBelongCampaignAndGroup(const Keyword& oKeyword, const QString& sSelector)
{
    return IsKeywordBelongCampaignAndGroup(oKeyword.WebsiteID(), oKeyword.ListingId(), sSelector);
}

// The same test with the selector read once, for a walk over many keywords.
class CampaignGroupFilter
{
public:
    explicit CampaignGroupFilter(const QString& sSelector);
    // The selector takes every keyword (" ALL").
    bool all() const { return m_bAll; }
    bool admits(const QString& sWebsiteID, const QString& sListingId) const;
    template <typename Keyword> bool admits(const Keyword& oKeyword) const
    {
        return admits(oKeyword.WebsiteID(), oKeyword.ListingId());
    }

private:
    bool m_bAll;
    QString m_sCampaign;
    QString m_sGroup;
};

// Waits the given seconds on the program's clock without holding the thread: the program's events
// go on, and then() runs from the event loop once the time has passed (at once, from here, for 0
// seconds or less). Nothing runs when the context has gone by then.
void Pause(int lSeconds, QObject* context, std::function<void()> then);

// --- Start-up ---

// True when this start is the first of this installation: the value Version under g_sRegVersion
// is missing or empty. The version (versionText) and the program folder are then registered as
// Version and Location, creating the key first. False on every later start.
bool FirstRun();

// --- Money text and input validation ---
// Money text holds one amount, possibly with "$", the pound or euro sign, "EUR" (any case) and
// blanks. Every amount is read once, to its value, in the form it is written, its thousands
// separators included; a text that reads two ways with two values is no amount. Three forms:
// - the user's form, what the user types (typedAmount): the locale's decimal mark and thousands
//   separator ("1,234.50", "1.234,50", "1 234,50" with any blank under French), and a point as the
//   decimal mark where it cannot group thousands;
// - the held form, what the program holds and its files keep (fileAmount): the point form first
//   ("1.50", as the pages give amounts and the files write numbers), then the user's form, then any
//   form of a page or an older file that reads one way;
// - the page form, what an engine writes (pageAmount): the form the engine's edition writes
//   (AmountForm: its decimal mark and the marks that group its thousands), whatever the user's
//   locale; where that form is not known, or a text is not in it, any form that reads one way
//   ("1,000.00", "1.000,00", "0,35"; not "1,000" nor "1.000", which read two ways).
// "The user's locale" is QLocale().

// The form an engine writes its amounts in: its decimal mark and the marks that may group the
// thousands of an amount (one of them throughout an amount). A form without a decimal mark is not
// known: a text is read in any form that reads it one way.
struct AmountForm
{
    QString decimal;
    QString groups;

    bool known() const { return !decimal.isEmpty(); }
    // "1,234.56": a decimal point, thousands grouped by ",".
    static AmountForm point();
    // "1.234,56": a decimal comma, thousands grouped by "." or by a blank (a plain, a no-break or
    // a narrow no-break one: "1 234,56", as the French write it).
    static AmountForm comma();
};

// The amount of held money text (fileAmount) as a single-precision value; 0 when the text holds no
// amount or one beyond the single-precision range.
float ParseAmount(const QString& sAmount);

// The amount of an engine's money text (pageAmount) as text with two decimals in the user's form
// ("##0.00"), or the argument unchanged when it holds no amount. Never fails.
QString RemoveDollorSign(const QString& sAmount);

// The value of held money text: the program's own texts, its files' and what the user typed
// before. Nothing for a text that holds no amount or reads two ways.
std::optional<double> fileAmount(const QString& sAmount);

// The value of an engine's money text, whatever the user's locale: read in the engine's form
// (AmountForm), else in any form that reads it one way. Nothing for a text that holds no amount, or
// one that reads two ways where the form does not say which ("1,000" in no known form).
std::optional<double> pageAmount(const QString& sAmount, const AmountForm& form = AmountForm());

// A number of an engine's page, digits and marks alone ("1.234,56", "1 500"), as pageAmount reads it,
// in the C locale's form with its digits as written ("1234.56", "1500"); nothing where pageAmount
// reads none.
std::optional<QString> pageNumber(QStringView sNumber, const AmountForm& form);

// An engine's money text as the program holds it: its amount (pageAmount) written "##0.00" in the
// user's form; "" when it holds none, so that no text stands for an amount that was not read.
QString pageMoney(const QString& sAmount, const AmountForm& form = AmountForm());

// Held money text as an engine takes it: the amount's digits as written, "." the decimal mark,
// nothing grouped, no currency sign ("0.5", "1000,00" -> "1000.00", "1.234,50" -> "1234.50"); ""
// when the text holds no amount, so nothing is posted in place of what the user meant.
QString postedAmount(const QString& sAmount);

// pageMoney for the many amounts of a download, in the engine's form: an amount in the program's
// own form behind at most one "$" ("$12.50", "12.50") is answered on the spot where the user's
// locale gives such amounts back as they stand, which is asked once, when the reader is made; any
// other text goes through pageMoney. The answers are pageMoney's.
class PageMoney
{
public:
    explicit PageMoney(AmountForm form = AmountForm());
    QString operator()(const QString& sAmount) const;
    // The same for an amount read in place (one copy, of the answer).
    QString operator()(QStringView sAmount) const;

private:
    AmountForm m_form;
    bool m_plainKept = false;
};

// True when the text holds an amount (fileAmount), or does after "EUR" is removed and one leading
// character that is not ".", "-" or a digit is dropped. Never fails.
bool IsCurrency(const QString& sText);

// The amount of held money text (fileAmount) written with a pattern of "0", "#" and "." ("##0.00",
// "#0.00#", ...) in the user's form: "$0.80" gives "0.80". The pattern applied to zero when the
// text holds no amount.
QString FormatAmount(const QString& sAmount, const QString& sFormat);

// True when the text is a plain number in the user's locale: numeric, starting with a digit, its
// decimal mark (if any) the locale's and no thousands separator. A number beyond the
// single-precision range passes.
bool IsValidNumber(const QString& sText);

// The value of an amount the user typed, in the user's form: a digit first, the locale's decimal
// mark and thousands separators ("1,234.50"; "1.234,50"; "1 234,50" with a blank, a no-break or a
// narrow no-break one), or a point as the decimal mark where it cannot group thousands ("0.65",
// "12.50" or "1.234" under French; not "1.234" under German). Nothing for any other text.
std::optional<double> typedAmount(const QString& sText);

// An amount in the form the pages give it ("0.40": digits, one ".", digits) written with the
// user's decimal mark ("0,40" under a decimal comma); any other text as it stands. What the windows
// and reports show of an engine's amounts.
QString userAmountForm(const QString& sAmount);

// The number of a scraped cell as text with a decimal point and no thousands separators (a
// trailing "%" stays), or "" when the cell has no digit. iDecimalComma not 0: the cell is written
// with a decimal comma and "." thousands separators.
QString StripStringFromNumber(const QString& sText, int iDecimalComma);

// True when the text is a time of day: hours 0 to 23 and minutes 0 to 59 joined by ":".
bool IsValidTime(const QString& sText);

// True when the e-mail address is acceptable; otherwise sReason says why ("Too short", "Missing
// the @", "Too many @", "Missing the period", "Invalid format", "Invalid character", "Suffix too
// short", "Suffix too long"). sReason is "" after an acceptable address.
bool ValidateEmail(const QString& sEmail, QString& sReason);

// True when the text holds a ".", no "..", and at least two characters after its last ".".
bool IsValidURL(const QString& sURL);

// The text without one leading and one trailing comma.
QString TrimComma(const QString& sText);

// --- Text, HTML and URL utilities ---

// Line breaks and tabs as blanks, no-break spaces removed.
QString CleanWhiteSpace(const QString& sText);

// CleanWhiteSpace, then "&quot;" and "&nbsp;" removed and "&amp;" decoded (any case), trimmed of
// blanks.
QString CleanHTMLText(const QString& sText);

// "&amp;", "&nbsp;", "&apos;", "&#148;", "&#151;" and "%3A" decoded, in that order (any case).
QString DecodeHTML(const QString& sText);

// The host of a URL (with its port): after the "//" that stands before the first "/", "?" or "#"
// (a "//" inside the path or query starts no host), up to the next "/", "?" or "#".
QString GetHostFromURL(const QString& sURL);

// The trimmed URL with "http://" in front unless it begins with "http" (any case).
QString AddHTTPToURL(const QString& sURL);

// The text without the characters a file name cannot hold (\ / : * ? < > | and the double quote,
// control characters too); "" for "." and "..", which name no file of their own.
QString RemoveInvalidFileChars(const QString& sText);

// Why Windows cannot keep a file or folder of this name; "" when it can. Refused: a device name
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case, with or without an extension), a
// name ending in a dot or a blank, and a name holding a character that changes the direction of
// text (the bidirectional controls).
QString windowsNameProblem(const QString& sName);

// The URL without its query and fragment (from the first "?" or "#" on), as a log line shows it:
// a query may carry a password.
QString urlWithoutQuery(const QString& sURL);

// The URL after the "//" that stands before its first "/", "?" or "#" (the whole URL when no
// "//" stands there).
QString urlWithoutScheme(const QString& sURL);

// Where the host of a URL without scheme ends: its first "/", "?" or "#" (its length when none).
qsizetype hostEnd(const QString& sURL);

// The text without blanks (spaces) at either end; tabs and line breaks stay.
QString trimBlanks(const QString& sText);

// The truth value of a stored text: "True" or "False" in any letter case, or a number with "." as
// decimal mark (0 is False), white space at either end ignored; nothing for any other text ("nan"
// and "inf" are no numbers).
std::optional<bool> truthValue(const QString& sText);

// --- File dialogs ---

// Asks for a file name with the Open (iKind 0) or Save (iKind 1) dialog; any other kind shows
// nothing. sFilter is "description|pattern|description|pattern...". An empty sInitDir becomes the
// program folder and is written back. The dialog is titled "Open File" or "Save File" when
// sTitle is empty; the Open dialog wants an existing file, the Save dialog asks before replacing
// one. The chosen path cut at its first NUL and trimmed of blanks, or "" when the dialog was
// cancelled or failed (a file name longer than 260 characters included). The dialog goes through
// the caller's message sink: a silent one shows none.
QString ShowFileDialog(int iKind, const QString& sFilter, WId hwndOwner, QString& sInitDir, const QString& sFileName,
                       const QString& sDefaultExt, int iFilterIndex, const QString& sTitle, MessageSink& messages);

// --- Import of the earlier version's data ---

// Copies the account tree file, the account folders and the reports of the earlier product (its
// folder is the value Location of g_sOldRegVersion) into the program folder, overwriting files of
// the same name and merging folders. Names are matched without regard to letter case, so an
// existing "Reports" receives the earlier "reports". Items missing from the earlier folder are
// listed in *sMissingMessage (when given; "" when none is missing), the message the window that
// asked shows the user with the critical icon: the import itself shows nothing. True when no
// earlier installation is registered or the copy ran; False when the registered folder does not
// exist or is the program folder, or when a copy failed (logged; the files copied before stay).
bool ConvertSettingFiles(QString* sMissingMessage = nullptr);

// The earlier product's folder when ConvertSettingFiles would copy from it: registered, existing, and
// not the program folder (compared as ConvertSettingFiles compares); "" otherwise.
QString EarlierVersionFolder();

} // namespace modCommon
