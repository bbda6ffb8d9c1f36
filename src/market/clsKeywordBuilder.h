#pragma once

#include "MessageSink.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class KeywordBuilderView;
class frmHTTP;

// The download of one engine's keyword suggestions for one master keyword: one GET through a
// request pool of one slot, to QuerySuggest1 + keyword + QuerySuggest2 of the engine's section of
// the engine data file; the reply is cut into suggestions with the section's markers (matched with
// case) and each one becomes a row (keyword, count) of the view.
//
// Create one per download; set EngineName, Keyword and FormKeywordBuilder; Connect. The view's
// DownLoadCompleted follows exactly once: after the reply was handled (success: a body with a
// status from 200 to 399, or an empty reply with such a status, which says that the service has no
// suggestions, as a page without any does; every other end is a failure with "Connection error.
// Please try again"),
// after a Disconnect (the cancelled request ends as a failure), and after a request that could not
// start (its reason shown and logged). Succeeded() tells which. The object writes no file.
class clsKeywordBuilder : public QObject
{
    Q_OBJECT

public:
    explicit clsKeywordBuilder(std::shared_ptr<MessageSink> messages, QObject* parent = nullptr);
    ~clsKeywordBuilder() override;

    // The view to fill (not owned; it must outlive the download or CloseHTTPForm must come first).
    void setFormKeywordBuilder(KeywordBuilderView* view) { m_view = view; }
    void setEngineName(const QString& sEngineName) { m_sEngineName = sEngineName; }
    void setKeyword(const QString& sKeyword) { m_sKeyword = sKeyword; }
    const QString& EngineName() const { return m_sEngineName; }
    const QString& Keyword() const { return m_sKeyword; }

    // False when created; true once the pool has reported the request that Disconnect cancelled.
    bool Disconnected() const { return m_bDisconnected; }
    void setDisconnected(bool bDisconnected) { m_bDisconnected = bDisconnected; }

    // True when the download brought a page (whatever the page held).
    bool Succeeded() const { return m_bSucceeded; }

    void Connect();
    // Cancels the request; it then ends through the completion like any other.
    void Disconnect();
    // Unloads the pool; a request still running is cancelled and no longer reported here.
    void CloseHTTPForm();

    // The request's URL: QuerySuggest1, the trimmed keyword with its blanks as "+" and every other
    // character but letters, digits and "-._~" percent-encoded (UTF-8), QuerySuggest2.
    QString BuildURL() const;
    // The text without "&nbsp;" (these letters exactly), CR, LF and tabs, trimmed of blanks.
    static QString CleanText(const QString& sText);
    // What the user is told when the service answered without a suggestion for the keyword.
    static QString noSuggestionsText(const QString& sKeyword);

private:
    void completed(int Index, int Status, const QString& sData);
    // Adds the suggestions of the page to the view; the number of rows added.
    int GetResult(const QString& sData);
    QString marker(const char* sKey) const;
    void startFailed(const QString& sDescription);

    std::shared_ptr<MessageSink> m_messages;
    KeywordBuilderView* m_view = nullptr;
    QPointer<frmHTTP> m_frmHTTP;
    QString m_sEngineName;
    QString m_sKeyword;
    bool m_bDisconnected = false;
    bool m_bCancelling = false;
    bool m_bSucceeded = false;
};
