#include "core/PostgresStore.h"
#include "core/SearchSegment.h"
#include "core/SnippetSearch.h"
#include "core/SqliteStore.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QUrl>

#include "scratchserver/ScratchServer.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Steps and commands write "User Code" as one word, so that they split at spaces.
QStringList words(const QString& text) {
    return text.split(' ', Qt::SkipEmptyParts).replaceInStrings("UserCode", kUserCodeCaption);
}

// The user's table as name=code lines, as the store reads them.
QStringList userLines(SnippetStore& store) {
    QStringList lines;
    store.scanSnippets(Database::User, kUserCodeTable, [&](const QString& name, const QString& code) {
        lines << name + '=' + code;
        return true;
    });
    return lines;
}

// Plays steps on a store as the window does them: "show NAME" shows a record of User Code, and rename, edit,
// delete and undo act on what was shown; "find TEXT" searches as Find does, one search all along, and "cached" says
// whether another search would believe its cache file. "other COMMAND" is another program, verdane-cli on the same
// records (given "other" on its standard input, {file} a file of its own), which says its exit code and what it
// printed; "race" has two of them import each of 50 names at the same moment, "own" 100 names each of their own,
// and says how many imports succeeded, how many are stored and how many of those have names of their own. Says how each
// step went.
QString play(SnippetStore& store, const QStringList& where, const QString& steps) {
    store.reopenDatabases();
    QTemporaryDir dir;
    SnippetSearch search(store, dir.path());
    SnippetRef shown{Database::User, kUserCodeTable, 0};
    QString name, code; // of what was shown
    SnippetStore::PriorSnippet prior;
    QStringList said;
    auto outcome = [&](const Status& s) { said << (s.isOk() ? "ok" : s.isRefused() ? "refused" : "failed"); };
    for (const QString& step : steps.split(';')) {
        QStringList w = words(step).replaceInStrings("{file}", dir.filePath("A.bas"));
        if (w[0] == "show") {
            shown.record = store.recordsNamed(Database::User, kUserCodeTable, name = w[1]).records[0];
            code = *store.readSnippet(shown, name).code;
        } else if (w[0] == "add") {
            outcome(store.addUserSnippet(w[1], w[2]));
        } else if (w[0] == "rename") {
            outcome(store.renameUserSnippet(shown.record, name, w[1], 0, &prior));
        } else if (w[0] == "edit") {
            outcome(store.replaceUserCode(shown.record, name, code, w[1]));
        } else if (w[0] == "delete") {
            outcome(store.deleteUserSnippet(shown.record, name, code, &prior));
        } else if (w[0] == "undo") {
            outcome(store.restoreUserSnippet(prior));
        } else if (w[0] == "find") {
            QStringList hits{"found"};
            search.find(w[1], [&](const SnippetSearch::Hit& hit) { hits << hit.name; });
            said << hits.join('|');
        } else if (w[0] == "cached") {
            said << (SearchSegment::load(*store.searchSources()[1], dir.path())->fromCacheFile() ? "cached" : "read");
        } else if (w[0] == "other") {
            const ProgramRun run = runProgram(qEnvironmentVariable("VERDANE_CLI"), where + w.mid(1), "other");
            const QString out = QString::fromUtf8(run.out).trimmed().replace('\n', '|');
            said << QString::number(run.exitCode) + (out.isEmpty() ? "" : ":" + out);
        } else if (w[0] == "race" || w[0] == "own") {
            const bool own = w[0] == "own";
            int won = 0;
            for (int i = 0; i < (own ? 100 : 50) && writeFile(dir.filePath("R"), "' raced"); ++i) {
                QProcess clients[2];
                for (const char client : {'A', 'B'})
                    clients[client - 'A'].start(
                        qEnvironmentVariable("VERDANE_CLI"),
                        where + QStringList{"import", (own ? client : 'R') + QString::number(i), dir.filePath("R")});
                for (QProcess& client : clients)
                    won += client.waitForFinished(30000) && client.exitCode() == 0;
            }
            const QStringList raced = userLines(store).filter("=' raced");
            said
                << QString("%1:%2:%3").arg(won).arg(raced.size()).arg(QSet<QString>(raced.begin(), raced.end()).size());
        } else {
            said << userLines(store).join(',');
        }
    }
    return said.join(' ');
}

sockaddr_in loopback(int port) {
    return {AF_INET, htons(quint16(port)), {htonl(INADDR_LOOPBACK)}, {}};
}

// Stands between the program and the server, one connection at a time, and passes everything on but for one
// statement: the first the program sends that holds `statement` is lost with the connection (whenOn "sending"), or
// passed on and the connection lost as the server answers it ("answer"); with "away" every connection after that is
// refused too, as by a server out of reach.
class LossyProxy {
public:
    LossyProxy(int serverPort, const QByteArray& statement, const QString& whenOn) {
        sockaddr_in here = loopback(0);
        socklen_t size = sizeof here;
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&here), size);
        ::listen(m_listener, 4);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&here), &size);
        port = ntohs(here.sin_port);
        m_thread = std::thread([=, this] { run(serverPort, statement, whenOn); });
    }
    ~LossyProxy() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port; // where the program connects instead of the server

private:
    void run(int serverPort, const QByteArray& statement, const QString& whenOn) {
        const sockaddr_in server = loopback(serverPort);
        bool armed = true, away = false;
        char buffer[65536];
        while (!m_stop) {
            if (pollfd listener{m_listener, POLLIN, 0}; ::poll(&listener, 1, 50) <= 0)
                continue;
            const int ends[2] = {::accept(m_listener, nullptr, nullptr), ::socket(AF_INET, SOCK_STREAM, 0)};
            bool open = !away && ::connect(ends[1], reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
            bool sent = false; // the statement went on: its answer is lost
            while (open && !m_stop) {
                pollfd ready[2] = {{ends[0], POLLIN, 0}, {ends[1], POLLIN, 0}};
                if (::poll(ready, 2, 50) <= 0)
                    continue;
                for (int from = 0; from < 2 && open; ++from) {
                    if (!(ready[from].revents & (POLLIN | POLLHUP)))
                        continue;
                    const ssize_t n = ::read(ends[from], buffer, sizeof buffer);
                    const bool holds = from == 0 && armed && n > 0 && QByteArrayView(buffer, n).contains(statement);
                    open = n > 0 && !(from == 1 && sent) && !(holds && whenOn == "sending");
                    if (open)
                        (void)!::write(ends[1 - from], buffer, size_t(n));
                    sent = sent || (holds && open);
                    armed = armed && !holds;
                }
            }
            away = away || (sent && whenOn == "away");
            ::close(ends[0]), ::close(ends[1]);
        }
    }

    int m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

class TestTeamLibrary : public QObject {
    Q_OBJECT

    TestEnvironment m_env;

private Q_SLOTS:
    void initTestCase() {
        m_server = std::make_unique<scratch::ScratchServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->error()));
        m_server->usePasswordFile();
    }

    // What the window, Find and the terminal do with the user's snippets comes out the same on the server as on the
    // files, with other programs changing them in between: the steps, then what they said.
    void sameOnTheServerAsOnTheFiles_data() {
        QTest::addColumn<QString>("transcript");
        QTest::newRow("add a name taken") << "add A z;add C c;list => refused ok A=a,B=b,C=c";
        QTest::newRow("rename") << "show A;rename B;rename C;list => refused ok C=a,B=b";
        QTest::newRow("edit what was shown") << "show B;edit z;edit y;list => ok refused A=a,B=z";
        QTest::newRow("delete and undo, in its place") << "show A;delete;list;undo;list => ok B=b ok A=a,B=b";
        QTest::newRow("renamed by another program")
            << "show A;other rename UserCode A D;rename C;edit z;delete;list => 0 refused refused refused D=a,B=b";
        QTest::newRow("edited and deleted by another program")
            << "show A;other edit UserCode A -;edit z;other delete UserCode B;list => 0 refused 0 A=other";
        QTest::newRow("undo once another program took the name")
            << "show A;delete;other import A -;undo;list => ok 0:User Code/A (record 2 of UserCode) refused "
               "B=b,A=other";
        QTest::newRow("the terminal")
            << "other list;other show Math Sum;other find B;other export UserCode A {file};other import E {file};"
               "other delete Math Sum;other import B -;list => 0:Math/Sum|User Code/A|User Code/B 0:s = b 0:Sum|B 0 "
               "0:User Code/E (record 3 of UserCode) 6 6 A=a,B=b,E=a\r\n";
        QTest::newRow("two programs racing for names") << "race => 50:50:50";
        QTest::newRow("two programs importing at once") << "own => 200:200:200";
        QTest::newRow("Find believes its cache while nothing changed")
            << "find B;cached;other edit UserCode A -;cached;find OTHER;other rename UserCode A O;find other;"
               "other delete UserCode O;find other => found|Sum|B cached 0 read found|A 0 found|O 0 found";
    }

    void sameOnTheServerAsOnTheFiles() {
        QFETCH(QString, transcript);
        const QString steps = transcript.section(" => ", 0, 0), said = transcript.section(" => ", 1);
        LibraryFolder folder({{"Math", {{"Sum", "s = b"}}}}, {{"A", "a"}, {"B", "b"}});
        const QString url = m_server->serveLibrary(folder.path());
        SqliteStore files(folder.path());
        QCOMPARE(play(files, {"--data-dir", folder.path()}, steps), said);
        PostgresStore server(url);
        QCOMPARE(play(server, {"--library", url}, steps), said);
    }

    // The server killed while a program imports large snippets one after another: what was confirmed is there and
    // nothing is there half; Find searches what it read last and says so; a program connected all along carries on
    // once the server is back.
    void serverKilledDuringImports() {
        LibraryFolder folder({}, {{"Kept", "' a needle"}});
        const QString url = m_server->serveLibrary(folder.path());
        PostgresStore client(url);
        QVERIFY(client.reopenDatabases().user);
        QTemporaryDir dir;
        SnippetSearch search(client, dir.path());
        QStringList hits;
        auto find = [&] {
            hits.clear();
            return search.find("needle", [&](const SnippetSearch::Hit& hit) { hits << hit.name; });
        };
        QVERIFY(find().isEmpty());
        const QString file = dir.filePath("big.bas");
        const QByteArray code =
            "' big\r\n" + QByteArray("Dim n As Long ' a line of a large snippet\r\n").repeated(50000);
        QVERIFY(writeFile(file, code));
        QProcess importer;
        importer.start("sh",
                       {"-c",
                        "i=0; while [ $i -lt 1000 ]; do i=$((i+1)); \"$0\" --library \"$1\" import \"Big $i\" \"$2\" "
                        ">/dev/null 2>&1; r=$?; echo $r; [ $r -eq 0 ] || break; done",
                        qEnvironmentVariable("VERDANE_CLI"), url, file});
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += importer.readAllStandardOutput()).count('\n') >= 3, 60000);
        QVERIFY(m_server->kill());
        QVERIFY(importer.waitForFinished(60000));
        const QList<QByteArray> exits = (said + importer.readAllStandardOutput()).trimmed().split('\n');
        QCOMPARE(exits.last(), "4"); // the import that met the kill failed, and the ones before it did not
        QCOMPARE(exits.count("0"), exits.size() - 1);

        const QStringList unreadable = find();
        QVERIFY2(hits == QStringList{"Kept"} && unreadable.size() == 1 && unreadable[0].contains(url) &&
                     unreadable[0].contains("as they were"),
                 qPrintable(unreadable.join('|')));
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        QVERIFY(client.addUserSnippet("After", "' after"));
        // The import that met the kill is there whole or not at all.
        const QStringList stored = userLines(client);
        QVERIFY(std::all_of(stored.begin(), stored.end(),
                            [&](auto& line) { return line.endsWith('=' + QString(code)) || !line.startsWith("Big"); }));
        QVERIFY(stored.size() - exits.size() >= 1 && stored.size() - exits.size() <= 2);
    }

    // A connection lost in the middle of a change: what the program says of it is what happened, found out from the
    // server once connected again, and "not known" only where the server cannot be asked.
    void aConnectionLostDuringAChange() {
        // The statement, when it is lost (see LossyProxy), and what the program says: the write's answer lost, the
        // commit lost on its way, the commit's answer lost, and that with the server out of reach.
        for (const QString lost :
             {"INSERT answer failed", "COMMIT sending failed", "COMMIT answer stored", "COMMIT away unknown"}) {
            const QStringList w = lost.split(' ');
            LibraryFolder folder(Groups{});
            QUrl url(m_server->serveLibrary(folder.path()));
            PostgresStore direct(url.toString());
            QVERIFY(direct.reopenDatabases().user);
            LossyProxy proxy(url.port(), w[0].toUtf8(), w[1]);
            url.setPort(proxy.port);
            PostgresStore client(url.toString());
            QVERIFY(client.reopenDatabases().user);
            const Status added = client.addUserSnippet("Lost", "' lost");
            const bool stored = direct.recordsNamed(Database::User, kUserCodeTable, "Lost").records.size() == 1;
            QVERIFY2(added.isOk() == (w[2] == "stored") && stored == (w[2] != "failed") &&
                         added.message().contains("not known") == (w[2] == "unknown"),
                     qPrintable(lost + ": " + added.message()));
        }
    }

    // The server cannot hold the character NUL: a code or a name holding it is refused with a message saying so,
    // from the window's store and from the terminal alike, and nothing is stored shorter than it was given.
    void aNulIsRefusedByTheServer() {
        LibraryFolder folder({}, {{"Mine", "mine"}});
        const QString url = m_server->serveLibrary(folder.path());
        PostgresStore server(url);
        QVERIFY(server.reopenDatabases().user);
        const QString nul = QString("before") + QChar(0) + "after";
        for (const Status& status : {server.addUserSnippet("Nul", nul), server.replaceUserCode(1, "Mine", "mine", nul),
                                     server.renameUserSnippet(1, "Mine", nul)})
            QVERIFY2(status.isRefused() && status.message().contains("NUL"), qPrintable(status.message()));
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("nul.bas"), QByteArray("before\0after", 12)));
        const ProgramRun run = runProgram(qEnvironmentVariable("VERDANE_CLI"),
                                          {"--library", url, "import", "Nul", dir.filePath("nul.bas")});
        QVERIFY2(run.exitCode == 6 && run.err.contains("NUL"), qPrintable(run.err));
        QCOMPARE(userLines(server), QStringList{"Mine=mine"});
    }

    // A server that cannot be used is named in the message, a password never: a wrong password, one in the address,
    // no server there, init-server again.
    void serverRefused() {
        LibraryFolder folder(Groups{});
        const QString url = m_server->serveLibrary(folder.path());
        using Case = std::tuple<QString, int, QString>; // the command, its exit code, what the message names
        for (auto [command, exitCode, named] :
             {Case{"--library {url} list", 4, "{url}"},
              Case{"--library postgresql://verdane:Wrong-Secret-2@127.0.0.1/team list", 2, "password"},
              Case{"--library postgresql://verdane@127.0.0.1:1/team list", 4, ":1/team"},
              Case{"init-server {url}", 6, "{url}"}}) {
            if (exitCode == 4)
                qputenv("PGPASSWORD", "Wrong-Secret-1");
            const ProgramRun run =
                runProgram(qEnvironmentVariable("VERDANE_CLI"), words(command).replaceInStrings("{url}", url));
            qunsetenv("PGPASSWORD");
            QCOMPARE(run.exitCode, exitCode);
            QVERIFY2(!run.err.contains("Wrong-Secret") && run.err.contains(named.replace("{url}", url)),
                     qPrintable(run.err));
        }
    }

private:
    std::unique_ptr<scratch::ScratchServer> m_server;
};

QTEST_GUILESS_MAIN(TestTeamLibrary)
#include "tst_teamlibrary.moc"
