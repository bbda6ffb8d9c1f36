#pragma once

#include <QPointer>
#include <QString>

class QObject;
class frmHTTP;

// Where the engine data file is downloaded from and how a downloaded file is accepted. No widgets:
// the update window uses it in both its modes, the hidden one included.
namespace EngineDataUpdate {

// The registry value of the preferences key that holds the base address of the publisher's
// engine-data server ("https://host[:port]", or a plain "host[:port]").
inline constexpr char16_t serverSetting[] = u"EngineDataServer";
inline constexpr char16_t defaultServer[] = u"https://enginedata.vantric.example";
inline constexpr char16_t filePath[] = u"/enginedata/rovore.dat";

// The address of the engine data file on the publisher's server. The server is reached over
// HTTPS; plain HTTP is kept only for a server on loopback (the simulator). A setting that names no
// usable server is logged and the default server is used.
QString fileUrl();

// True when the text is an engine data file: it has the section "Engines" with a key 1 naming an
// engine. A web page, an error page or an empty reply is not.
bool isEngineDataFile(const QString& sText);

// The copy of the previous engine data file kept by saveEngineFile.
QString backupPath();

// Makes the text (followed by CR LF) the engine data file g_sEngineDataFile: only an engine data
// file is accepted; the previous file is first copied to backupPath(), then replaced in one
// rename. False, with the reason in *reason, when the text was refused or could not be written;
// the previous file is then unchanged.
bool saveEngineFile(const QString& sText, QString* reason = nullptr);

// A request pool of one slot for the download, loaded (it reads the connection settings now);
// nullptr, with the reason in *error, when it cannot be loaded. The caller connects to it, starts
// the request on slot 1 with fileUrl() and lets it go with releasePool.
frmHTTP* loadPool(QString* error);

// Lets the pool go (nothing when there is none): the receiver hears nothing more from it, a request
// still running is cancelled, and the pool ends itself.
void releasePool(QPointer<frmHTTP>& pool, const QObject* receiver);

} // namespace EngineDataUpdate
