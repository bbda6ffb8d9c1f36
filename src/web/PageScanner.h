#pragma once

#include "KeyedCollection.h"
#include "clsField.h"

#include <QString>
#include <QStringView>

#include <optional>

// Rows of a scraped web form: one clsField per input or per keyword line.
using FieldCollection = KeyedCollection<clsField>;

// The page-scanning routines of the page-scraping helper: they cut page text into sections between
// markers, read the inputs of a form into rows, and read links, next-page links and the account
// balance. They work on the text they are given and on the form markers set here, and on nothing
// else: no request, no keyword collection, no account.
//
// Every search for a marker and every comparison of names ignores letter case. Trimming removes
// blanks (the space character) only. The routines hand back page text as the page has it: nothing
// is decoded, except where a routine says so.
class PageScanner
{
public:
    void setLoginFormStart(const QString& sValue) { m_loginFormStart = sValue; }
    void setLoginFormEnd(const QString& sValue) { m_loginFormEnd = sValue; }
    QString ActionStart() const { return m_actionStart; }
    void setActionStart(const QString& sValue) { m_actionStart = sValue; }
    QString ActionEnd() const { return m_actionEnd; }
    void setActionEnd(const QString& sValue) { m_actionEnd = sValue; }
    // An empty value stores the default: "<input", ">", "name=", "value=". Never set, they are "".
    QString FieldStart() const { return m_fieldStart; }
    void setFieldStart(const QString& sValue);
    QString FieldEnd() const { return m_fieldEnd; }
    void setFieldEnd(const QString& sValue);
    void setNameStart(const QString& sValue);
    void setValueStart(const QString& sValue);

    // The first section of sText from position `from` on: from sSTART (included) up to the next sEnd
    // (excluded), trimmed; `from` then moves past that sEnd. Without sEnd after the start: "" and
    // `from` moves to the second character of the start marker, so a loop moves on. Without sSTART:
    // "" and `from` stays. A parser walks a page with the offset (or a PageCursor) and never copies
    // what is left of it.
    static QString FindSection(QStringView sText, qsizetype& from, const QString& sSTART, const QString& sEnd);
    // FindSection as a view into the text (no copy).
    static QStringView sectionView(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd);
    // What a walk over one text has learnt of an end marker that was missing: it is nowhere from
    // `from` on, so a later section that would look for it there is known to lack its end without a
    // search (a page of start markers without their ends is read in one pass, not once per start).
    struct MissingEnd
    {
        QString marker;
        qsizetype from = -1;
    };
    // FindSection (bToTheEnd: FindSectionA) over a text that does not change between calls, with
    // what earlier calls learnt of missing end markers (and learning more).
    static QStringView sectionView(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd,
                                   bool bToTheEnd, MissingEnd& missing);
    // The position of the marker in the text from `from` on, in any letter case; -1 when it is not
    // there (an empty marker as QString::indexOf finds it). A marker that holds a character of no
    // letter case (a "<", a quote, "=") is found by that character first.
    static qsizetype findMarker(QStringView sText, QStringView sMarker, qsizetype from = 0);
    // As FindSection, but without sEnd the rest of the text from sSTART, trimmed, and `from` at the end.
    static QString FindSectionA(QStringView sText, qsizetype& from, const QString& sSTART, const QString& sEnd);
    // The action URL after ActionStart: up to the closing double quote when it is quoted, otherwise
    // up to ActionEnd, a blank before the terminator ending it earlier; trimmed. sResult then starts
    // at the terminator (or blank). "" without ActionStart (sResult unchanged) or without a
    // terminator (logged).
    QString FindActionURL(QString& sResult) const;
    // The trimmed text between sSTART and the next sEnd; "" when either is missing.
    static QString GetRankingElement(const QString& sSection, const QString& sSTART, const QString& sEnd);
    // The name or value of a form field's section: the text after NameStart (ValueStart) and any
    // blanks, up to the closing quote when it is quoted (double or single), else up to a blank or
    // the end; "" without the marker.
    QString FindName(const QString& sSection) const;
    QString FindValue(const QString& sSection) const;
    // Whether a form field's section is one whole tag: each attribute named once, and every quoted
    // value closed. A section that names an attribute twice holds the remains of two tags (a tag
    // that lost its end, and with it its value, runs into the next one): the value FindValue finds
    // there may be the next tag's, and must be neither read nor posted.
    static bool IsWholeField(QStringView sSection);

    // The inputs of the login form (LoginFormStart to LoginFormEnd) as rows without keys, in page
    // order, up to the first input without a name; an input whose value holds "E-mail my password"
    // is left out. sActionURL receives the form's action URL. Nothing when the form is not found
    // (sActionURL untouched).
    std::optional<FieldCollection> GetLoginFormFields(const QString& sLoginContent, QString& sActionURL) const;
    // The same for the form between sFormStart and sFormEnd, rows keyed by field name; nothing (and
    // a log line) when two inputs share a name.
    std::optional<FieldCollection> GetFormFields(const QString& sLoginContent, QString& sActionURL,
                                                 const QString& sFormStart, const QString& sFormEnd) const;

    // The link after the first "href=": up to the closing quote (double or single) when quoted, else
    // up to the first blank or ">"; "" (logged) when nothing ends it.
    QString FindhrefURL(const QString& sSection) const;
    // The link of the anchor before the next-page marker (searched from the position of the marker's
    // length on): from the last "href=" before it, without quotes; ":80" dropped where it is the whole
    // port, "&amp;" decoded, line breaks, backspaces and tabs removed. "" when the marker or the link
    // is missing; "" (logged) for an empty marker.
    QString getNextURL(const QString& sResult, const QString& sNextPage1) const;
    // The balance shown between two markers (FindSection; sResult then keeps the text after the
    // section, or from the start marker's second character when the end marker is missing): the text after
    // the start marker and after a first "$", without tags, "&nbsp;", brackets and line breaks,
    // trimmed; "" when the markers are missing.
    QString GetBalance(QString& sResult, const QString& sSTART, const QString& sEnd) const;

private:
    // FindSection, or with bToTheEnd FindSectionA.
    static QStringView cutSection(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd,
                                  bool bToTheEnd, MissingEnd* missing = nullptr);
    QString findMarkedValue(const QString& sSection, const QString& sMarker) const;
    std::optional<FieldCollection> readFormFields(const QString& sContent, QString& sActionURL,
                                                  const QString& sFormStart, const QString& sFormEnd, bool bLoginForm,
                                                  const QString& sLabel) const;

    QString m_loginFormStart;
    QString m_loginFormEnd;
    QString m_actionStart;
    QString m_actionEnd;
    QString m_fieldStart;
    QString m_fieldEnd;
    QString m_nameStart;
    QString m_valueStart;
};
