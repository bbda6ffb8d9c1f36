#pragma once

#include "ConnectorErrorCode.h"

#include <QList>
#include <QString>
#include <QStringList>

// The log labels of a connector's routines, logged letter for letter before the description of
// what failed ("frmConnect7Search_GetPage error:  " ...). An empty label logs the description alone.
struct ConnectorLabels
{
    QString Prepare;
    QString Connect;
    QString GetPage;
    QString PostToServer;
    QString CancelConnect;
};

// One address of an engine: the key of the engine's section of the engine data file that holds
// it, and the address used when the file has none (the engine's own site, over HTTPS).
struct ConnectorAddress
{
    QString key;
    QString defaultURL;
};

// What makes one connector differ from the others in the parts every connector shares: a table
// each connector fills once, read by the shared machinery of EngineConnector.
struct ConnectorProfile
{
    // The engine names the connector serves (the registry compares them whole, ignoring case).
    QStringList engineNames;
    ConnectorLabels labels;

    // Whether "GetBids" and "Update" must be written in exactly this letter case.
    Qt::CaseSensitivity actionCase = Qt::CaseSensitive;
    // Whether Prepare keeps the cancelled flag as the was-cancelled flag, so that the first update
    // after a cancelled run downloads the keywords again first.
    bool keepsWasCancelled = false;
    // Whether a failed download aborts the transfer (CancelConnect) before its completion event.
    bool cancelBeforeFailure = false;
    // Whether a download before an update that fails after Disconnect ends the update with the code
    // its failing step stored (200200 "Get Bid failed" when none) in place of the cancel code.
    bool redownloadKeepsStoredCode = false;
    // Whether CancelConnect leaves a connection that is being closed (state 11) alone.
    bool leaveClosingConnection = false;
    // Whether the replies are HTML pages, read by the charset each declares (clsConnect::ReadPage)
    // and answered by forms in that charset; otherwise a reply is handed over as the HTTP client
    // read it (each byte as its Windows-1252 character), for the connector's own reader.
    bool readsPages = false;
    // Replies that GetPage asks for once more, as an empty one (a text contained, any case).
    QStringList retryMarkers;
    // Login reuse: a later run logs in again once this many clock-minute boundaries lie between
    // the last login and now (0: every run logs in).
    int loginReuseMinutes = 0;
    // The time-out of one request in milliseconds.
    int timeOut = 120000;
    // The most pages one page walk reads (EngineConnector::followPage).
    int maxWalkPages = 5000;

    // The State events of a get-bids run: its start text and maximum, its success text.
    QString startText;
    QString getBidsMaximum;
    QString successText;
    // The State event of the download that comes before an update (after a cancelled run, or when
    // the login is no longer fresh).
    QString redownloadText;
    QString redownloadMaximum;

    // The State events of an update: its start text, its success text, and the description of its
    // successful completion event; whether it posts only the keywords that are shown.
    QString updateText;
    QString updateSuccessText;
    QString updateSuccessDescription;
    bool requireShow = true;

    // The completion events of a dispatcher that failed itself (codes 200200 and 200300).
    QString getBidsFailedText = ConnectorErrorCode::getBidsFailedText();
    QString updateFailedText = ConnectorErrorCode::updateFailedText();
    // The end of an update that the engine left without an answer twice in a row, and the label of
    // its log line ("" for the dispatcher's label, labels.Connect).
    ConnectorResult silentEngineResult{ConnectorErrorCode::UpdateFailed, ConnectorErrorCode::updateBrokeOffText()};
    QString silentEngineLabel;

    // Addresses read by Prepare from the engine's section.
    QList<ConnectorAddress> addresses;
};
