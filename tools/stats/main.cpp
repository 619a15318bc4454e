// tumblepaw-stats: reads throw records (the --throws files of the game's hosts) in one streaming
// pass and writes a self-contained HTML report, a CSV summary in long form and a wide CSV table of
// how the rooms are played, per run of the game and beside what each room allows (its outcome map).

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Options.h"
#include "Numbers.h"
#include "Outputs.h"
#include "Reading.h"
#include "Report.h"
#include "RoomArt.h"

namespace {

constexpr int EXIT_INCOMPLETE = 1; // an input could not be read or gave no throws, or an output not written
constexpr int EXIT_BAD_ARGUMENT = 2;
constexpr int64_t PROGRESS_BYTES = 8 << 20; // inputs above this show their progress

int Fail(const std::string& message) {
    std::fprintf(stderr, "tumblepaw-stats: %s\n", message.c_str());
    return EXIT_BAD_ARGUMENT;
}

// Progress on standard error while the inputs are read: one line rewritten on a terminal, else a
// line a tenth. Its own thread, so a single large file shows it too.
class Progress {
public:
    Progress(int64_t totalBytes, const std::atomic<int64_t>& bytes) : m_nTotal(totalBytes), m_bytes(bytes) {
        if (totalBytes > PROGRESS_BYTES) m_thread = std::thread([this] { run(); });
    }
    ~Progress() { stop(); }
    void stop() {
        if (!m_thread.joinable()) return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_bStop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        if (m_bLine) std::fputc('\n', stderr);
    }

private:
    void run() {
        const bool                   terminal = isatty(2) == 1;
        int                          shownTenth = -1;
        std::unique_lock<std::mutex> hold(m_lock);
        while (!m_wake.wait_for(hold, std::chrono::milliseconds(250), [this] { return m_bStop; })) {
            const int64_t bytes = m_bytes.load();
            const int     tenth = int(bytes * 10 / m_nTotal);
            if (!terminal && tenth <= shownTenth) continue;
            shownTenth = tenth;
            std::fprintf(stderr, "%stumblepaw-stats: %3d%% read (%lld of %lld MB)%s", terminal ? "\r" : "",
                         int(bytes * 100 / m_nTotal), static_cast<long long>(bytes >> 20),
                         static_cast<long long>(m_nTotal >> 20), terminal ? "" : "\n");
            m_bLine = terminal;
        }
    }

    int64_t                     m_nTotal;
    const std::atomic<int64_t>& m_bytes;
    std::thread                 m_thread;
    std::mutex                  m_lock;
    std::condition_variable     m_wake;
    bool                        m_bStop = false, m_bLine = false;
};

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN); // a reader of standard output that leaves is a write error, said
    Options     options;
    std::string error;
    switch (ParseOptions(argc, argv, options, error)) {
    case Parsed::Help:
        std::fputs(USAGE, stdout);
        return 0;
    case Parsed::Error:
        return Fail(error);
    case Parsed::Run:
        break;
    }

    // The inputs, each file once however often it is named.
    Report report;
    report.period = options.period;
    report.since = options.since;
    report.until = options.until;
    std::vector<std::pair<std::string, FileId>> ids;
    int64_t                                     totalBytes = 0;
    for (size_t i = 0; i < options.files.size(); ++i) {
        InputFile file;
        file.path = options.files[i];
        file.label = options.fileLabels[i];
        const FileId id = file.path == "-" ? IdOfDescriptor(0) : IdOfPath(file.path);
        for (size_t j = 0; j < ids.size() && file.sameAs < 0; ++j)
            if (id == ids[j].second || (file.path == "-" && ids[j].first == "-")) file.sameAs = int(j);
        struct stat info {};
        if (file.sameAs < 0 && file.path != "-" && stat(file.path.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            totalBytes += info.st_size;
        ids.emplace_back(file.path, id);
        report.files.push_back(file);
    }
    std::vector<Output> outputs = {
        {"--html", options.html, "", ""}, {"--csv", options.csv, "", ""}, {"--wide", options.wide, "", ""}};
    if (!CheckOutputs(outputs, ids, error)) return Fail(error);

    for (const std::string& name : options.labels.empty() ? std::vector<std::string>{""} : options.labels)
        report.labels.push_back({name, Tally(0, options.period)});
    std::atomic<int64_t> bytes{0};
    {
        Progress progress(totalBytes, bytes);
        ReadAll(report.files, options.period, options.jobs, bytes, [&](uint32_t index, Tally& tally) {
            report.labels[size_t(report.files[index].label)].tally.merge(tally);
        });
    }
    for (const LabelPart& part : report.labels)
        report.all.merge(part.tally);

    bool incomplete = false;
    for (const InputFile& file : report.files) {
        if (file.sameAs >= 0)
            std::fprintf(stderr, "tumblepaw-stats: %s: the same file as %s; read once\n", file.path.c_str(),
                         report.files[size_t(file.sameAs)].path.c_str());
        else if (!file.problem.empty())
            std::fprintf(stderr, "tumblepaw-stats: %s: %s\n", file.path.c_str(), file.problem.c_str());
        incomplete |= file.unreadable;
    }
    const Tally& all = report.all;
    for (const BadRow& bad : all.badRows())
        std::fprintf(stderr, "tumblepaw-stats: %s, line %lld: %s\n", report.files[bad.file].path.c_str(),
                     static_cast<long long>(bad.line), bad.reason.c_str());
    if (all.bad() > int64_t(all.badRows().size()))
        std::fprintf(stderr, "tumblepaw-stats: ... and %lld more bad rows\n",
                     static_cast<long long>(all.bad() - int64_t(all.badRows().size())));
    if (all.throws() == 0) {
        std::fprintf(stderr, "tumblepaw-stats: no throws in the input%s: no report written\n",
                     all.outsidePeriod() ? " within --since/--until" : "");
        return EXIT_INCOMPLETE;
    }

    RoomMaps maps(options.assets.empty() ? FindAssetRoot() : options.assets);
    outputs[0].text = HtmlReport(report, maps);
    outputs[1].text = CsvSummary(report, maps);
    outputs[2].text = WideCsv(report);
    if (!maps.note().empty()) std::fprintf(stderr, "tumblepaw-stats: %s\n", maps.note().c_str());
    if (!WriteOutputs(outputs, error)) {
        std::fprintf(stderr, "tumblepaw-stats: %s\n", error.c_str());
        return EXIT_INCOMPLETE;
    }
    std::fprintf(stderr, "tumblepaw-stats: %s in %s, %s, from %s: %s, %s, %s\n",
                 Counted(all.throws(), "throw", "throws").c_str(),
                 Counted(int64_t(all.runs().size()), "run", "runs").c_str(),
                 Counted(all.bad(), "bad row", "bad rows").c_str(),
                 Counted(int64_t(report.files.size()), "file", "files").c_str(), options.html.c_str(),
                 options.csv.c_str(), options.wide.c_str());
    return incomplete ? EXIT_INCOMPLETE : 0;
}
