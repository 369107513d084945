/*
 * Builds the whole server in its constructor, in a fixed order: it makes the folders, opens the
 * path to them, takes a free port, writes the configuration files that name those folders and that
 * port, starts cupsd, and only then sets CUPS_SERVER and polls lpstat until the queue answers.
 * When cupsd does not start or never answers, the constructor returns with a German message in
 * m_failure instead of throwing, so a test checks Failure() before printing. The destructor clears
 * CUPS_SERVER and stops cupsd.
 */
#pragma once
// A print system of the test's own: cupsd on a free loopback port with its configuration, spool
// and logs in a folder of the test, and one queue whose device is a file in that folder. The
// queue hands PDF through unchanged (gziptoany), so the device file is the printed document.
// Clients reach it through CUPS_SERVER, which the server sets while it runs.

#include "support/TempDir.h"

#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace windowtest {

class PrivatePrintServer {
public:
    // Names the queue's printers.conf entry, its PPD file and the queue that lpstat asks for.
    static constexpr const char* Queue = "belegwart-test";

    explicit PrivatePrintServer(const std::filesystem::path& folder) : m_folder(folder) {
        namespace fs = std::filesystem;
        // One folder for each location that cups-files.conf, the PPD path and DeviceFile() name;
        // create_directories leaves folders that already exist alone.
        for (const char* sub : {"state", "cache", "spool", "tmp", "log", "ppd", "out"}) {
            fs::create_directories(folder / sub);
        }
        // The filters run as the print system's user: the way to the spool must be open to it.
        for (const fs::path& open : {folder.parent_path(), folder}) {
            // Adds only the search bit for group and others, on the folder and its parent, keeping
            // every other permission.
            fs::permissions(open, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
        }
        {
            // Listening on port 0 lets the system pick a free loopback port; the probe closes at
            // the end of the block, so the port is free again for cupsd.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            m_port = probe.serverPort();
        }
        const std::string root = folder.string();
        Write("cups-files.conf", "ServerRoot " + root + "\nStateDir " + root + "/state\nCacheDir " + root +
                                     "/cache\nRequestRoot " + root + "/spool\nTempDir " + root +
                                     "/tmp\nAccessLog " + root + "/log/access_log\nErrorLog " + root +
                                     "/log/error_log\nPageLog " + root +
                                     "/log/page_log\nFileDevice Yes\nServerBin /usr/lib/cups\n"
                                     "DataDir /usr/share/cups\n");
        // Listens only on loopback at the probed port; the Location and Policy blocks allow every
        // request without authentication, so lp and lpstat need no login.
        Write("cupsd.conf", "Listen 127.0.0.1:" + std::to_string(m_port) +
                                "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n"
                                "</Policy>\n");
        // The default, idle, accepting queue writes each job to DeviceFile().
        Write("printers.conf", std::string("<DefaultPrinter ") + Queue + ">\nDeviceURI file://" +
                                   DeviceFile().string() +
                                   "\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n");
        // The PPD's only filter takes application/pdf at cost 0, and A4 is its only page size.
        Write(std::string("ppd/") + Queue + ".ppd",
              "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
              "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"BWTEST.PPD\"\n"
              "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"PDF file\"\n"
              "*ShortNickName: \"PDF file\"\n*NickName: \"PDF file\"\n*PSVersion: \"(3010.000) 0\"\n"
              "*ColorDevice: False\n*DefaultColorSpace: Gray\n"
              "*cupsFilter: \"application/pdf 0 gziptoany\"\n"
              "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n"
              "*CloseUI: *PageSize\n*DefaultPageRegion: A4\n*PageRegion A4/A4: \"\"\n"
              "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
              "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n");
        // Merged channels make readAll() below return cupsd's error output too.
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground as a child of this QProcess, so the destructor can stop
        // it; -c and -s name the two files written above.
        m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), Path("cupsd.conf"), QStringLiteral("-s"),
                       Path("cups-files.conf")});
        if (!m_cupsd.waitForStarted(10000)) {
            m_failure = "cupsd startet nicht: " + m_cupsd.errorString().toStdString();
            return;
        }
        ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(m_port)).c_str(), 1);
        // Ready once the queue answers.
        for (int waited = 0; waited < 20000; waited += 100) {
            // lpstat finds the server through CUPS_SERVER and exits 0 once the server knows the
            // queue; up to 200 rounds of 100 ms, plus each lpstat's own time.
            QProcess lpstat;
            lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), QString::fromLatin1(Queue)});
            lpstat.waitForFinished(5000);
            if (lpstat.exitStatus() == QProcess::NormalExit && lpstat.exitCode() == 0) {
                return;
            }
            // A cupsd that has exited will never answer, so polling stops early.
            if (m_cupsd.state() == QProcess::NotRunning) {
                break;
            }
            QTest::qWait(100);
        }
        // Reached after 20 s without an answer or when cupsd has exited; the merged output says
        // why.
        m_failure = "cupsd antwortet nicht: " + m_cupsd.readAll().toStdString();
    }
    // Clears CUPS_SERVER before stopping cupsd, then asks it to end and kills it after 10 s.
    ~PrivatePrintServer() {
        ::unsetenv("CUPS_SERVER");
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000)) {
                m_cupsd.kill();
                m_cupsd.waitForFinished(5000);
            }
        }
    }
    PrivatePrintServer(const PrivatePrintServer&) = delete;
    PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

    // Empty when the server runs.
    const std::string& Failure() const { return m_failure; }
    // Where the queue's jobs are written.
    std::filesystem::path DeviceFile() const { return m_folder / "out" / "gedruckt.prn"; }
    // The log named in cups-files.conf, useful when a job never reaches the device file.
    std::string ErrorLog() const { return belegwart::test::ReadFile(m_folder / "log" / "error_log"); }

private:
    void Write(const std::string& name, const std::string& text) const {
        belegwart::test::WriteFile(m_folder / name, text);
    }
    QString Path(const std::string& name) const { return QString::fromStdString((m_folder / name).string()); }

    std::filesystem::path m_folder;
    // Must be set before the configuration and CUPS_SERVER are built from it.
    quint16 m_port = 0;
    QProcess m_cupsd;
    std::string m_failure;
};

} // namespace windowtest
