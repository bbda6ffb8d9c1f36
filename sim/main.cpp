#include "EngineDataParty.h"
#include "MarketParty.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "SourceDir.h"
#include "SuggestParty.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

// The simulated outside world for the demo and for scripts: serves the parties on loopback until
// it is killed, after printing the line "quorlen-sim listening on http://127.0.0.1:<port>".
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorlen-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The simulated outside world of Quorlen, on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: a free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("The engine data file to serve."),
                                        QStringLiteral("PATH"), SourceDir::file(QStringLiteral("data/rovore.dat")));
    const QCommandLineOption accountsOption(
        QStringLiteral("accounts"), QStringLiteral("The demo's account folders, whose keywords the engines hold."),
        QStringLiteral("PATH"), SourceDir::file(QStringLiteral("data/demo/Accounts")));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(accountsOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "quorlen-sim: invalid port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    SimServer server;
    EngineDataParty engineData(parser.value(dataOption));
    engineData.install(server);
    MarketModel market;
    MarketParty engines(parser.value(dataOption), market);
    engines.install(server);
    // The suggestion services answer every master keyword with a good page but these four, which
    // show the faulty answers.
    SuggestModel suggestions;
    suggestions.setPage(QStringLiteral("no counts"), SuggestModel::MissingInnerMarkers);
    suggestions.setPage(QStringLiteral("repeated"), SuggestModel::DuplicateKeyword);
    suggestions.setPage(QStringLiteral("nothing"), SuggestModel::EmptyBody);
    suggestions.setPage(QStringLiteral("broken"), SuggestModel::ServerError);
    SuggestParty suggest(parser.value(dataOption), suggestions);
    suggest.install(server);
    // The engines hold the demo accounts' keywords, and the market their listings.
    SimEngines accounts;
    accounts.setDataFile(parser.value(dataOption));
    accounts.installAll(server);
    accounts.demoAccounts(parser.value(accountsOption));
    accounts.demoMarket(market);
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "quorlen-sim: cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(server.errorString()));
        return 1;
    }
    std::printf("quorlen-sim listening on %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
