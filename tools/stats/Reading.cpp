/*
 * Turns input files of throw records into tallies and hands them on in a fixed order. ReadAll
 * gives out slots to worker threads, or reads on the calling thread when one worker is enough;
 * each slot goes through ReadInput, which opens and checks the file, and ReadThrows, which scans
 * it record by record into that file's own tally. What the threads change in common is the slot
 * counters and finished tallies, under one lock, and the atomic byte count. Each way out of a read
 * finishes the tally, because a merge takes only closed runs and streaks.
 */
#include "Reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "CsvScanner.h"

// Until a header has been read, a bad record or a failed header ends the read and marks the file
// unreadable; after that, the same trouble costs one refused row and reading goes on.
void ReadThrows(int fd, InputFile& file, Tally& tally, std::atomic<int64_t>& bytes) {
    CsvScanner   scanner(fd);
    ThrowColumns columns;
    bool         haveHeader = false;
    std::string  error;
    ThrowRow     row;
    int64_t      counted = 0, told = 0; // records, and bytes added to `bytes`
    for (CsvScanner::Status status; (status = scanner.next()) != CsvScanner::Status::End;) {
        // The shared count is touched once in 16384 records, so threads seldom contend for it;
        // `told` keeps bytes from being added twice.
        if ((++counted & 0x3FFF) == 0) {
            bytes += scanner.bytesRead() - told;
            told = scanner.bytesRead();
        }
        if (status == CsvScanner::Status::Bad) {
            if (!haveHeader) {
                file.problem = "line " + std::to_string(scanner.line()) + ": " + scanner.badReason() +
                               "; not read as throw records";
                file.unreadable = true;
                break;
            }
            ++file.bad;
            tally.badRow(scanner.line(), scanner.badReason());
            continue;
        }
        if (scanner.blankLine()) continue;
        // The first line that is not blank must be the header. Later lines are tested too, so that
        // files joined into one have each header read again instead of refused as a throw.
        if (!haveHeader || columns.isHeader(scanner)) {
            if (!columns.readHeader(scanner, error)) {
                if (!haveHeader) {
                    file.problem = "line " + std::to_string(scanner.line()) + ": " + error +
                                   "; not read as throw records";
                    file.unreadable = true;
                    break;
                }
                ++file.bad;
                tally.badRow(scanner.line(), error);
                continue;
            }
            if (haveHeader) ++file.repeatedHeaders;
            haveHeader = true;
            tally.header();
            continue;
        }
        if (columns.readRow(scanner, row, error)) {
            ++file.rows;
            if (!columns.hasRun()) ++file.rowsWithoutRun;
            tally.add(row, scanner.line());
        } else {
            ++file.bad;
            tally.badRow(scanner.line(), error);
        }
    }
    // Adds what came after the last multiple of 16384 records, also when the loop was left by a
    // break.
    bytes += scanner.bytesRead() - told;
    tally.finish();
    // A read error replaces a problem noted earlier; rows counted before it stay in the tally.
    if (scanner.readError()) {
        file.problem = "read error after " + std::to_string(scanner.bytesRead()) +
                       " bytes: " + std::strerror(scanner.readError());
        file.unreadable = true;
    } else if (file.problem.empty() && !haveHeader) {
        file.problem = "empty: no header, no throws";
    } else if (file.problem.empty() && file.rows == 0 && file.bad == 0) {
        file.problem = "a header only: no throws";
    }
}

void ReadInput(InputFile& file, Tally& tally, std::atomic<int64_t>& bytes) {
    if (file.path == "-") {
        ReadThrows(0, file, tally, bytes);
        return;
    }
    // Not waiting on a FIFO's writer to open it would lose what it sends: a pipe is read as it comes.
    const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.problem = std::string("cannot read: ") + std::strerror(errno);
        file.unreadable = true;
        tally.finish();
        return;
    }
    struct stat info {};
    // Asked of the open descriptor and not of the path, so the answer is about the very file that
    // will be read.
    if (fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
        file.problem =
            S_ISDIR(info.st_mode) ? "cannot read: a folder" : "cannot read: not a regular file or a pipe";
        file.unreadable = true;
        ::close(fd);
        tally.finish();
        return;
    }
    if (S_ISREG(info.st_mode)) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ReadThrows(fd, file, tally, bytes);
    ::close(fd);
}

void ReadAll(std::vector<InputFile>& files, const Period& period, int jobs, std::atomic<int64_t>& bytes,
             const std::function<void(uint32_t, Tally&)>& merge) {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < files.size(); ++i)
        if (files[i].sameAs < 0) order.push_back(i);
    if (order.empty()) return;
    // Never more threads than files: 8 jobs and 3 files give 3 workers and a window of 6.
    const size_t workers = std::min<size_t>(size_t(std::max(1, jobs)), order.size());
    const size_t window = 2 * workers; // tallies read but not yet merged, at most

    std::mutex                          lock;
    std::condition_variable             changed;
    std::vector<std::unique_ptr<Tally>> done(order.size());
    size_t                              nextToRead = 0, merged = 0;

    // A slot is claimed under the lock but read outside it. With 4 workers the window is 8: slots
    // 0 to 7 can be claimed while nothing is merged, and slot 8 waits for slot 0. The next slot to
    // merge is always inside the window, so the merging loop cannot wait for one that nobody may
    // claim.
    auto work = [&] {
        for (;;) {
            size_t slot;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold,
                             [&] { return nextToRead >= order.size() || nextToRead < merged + window; });
                if (nextToRead >= order.size()) return;
                slot = nextToRead++;
            }
            auto tally = std::make_unique<Tally>(order[slot], period);
            ReadInput(files[order[slot]], *tally, bytes);
            {
                std::lock_guard<std::mutex> hold(lock);
                done[slot] = std::move(tally);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    if (workers > 1)
        for (size_t i = 0; i < workers; ++i)
            threads.emplace_back(work);

    // Only this thread writes `merged`, so it reads it without the lock; the increment needs the
    // lock because the workers' wait condition reads it.
    while (merged < order.size()) {
        std::unique_ptr<Tally> ready;
        if (workers == 1) { // one thread: read here
            auto tally = std::make_unique<Tally>(order[merged], period);
            ReadInput(files[order[merged]], *tally, bytes);
            ready = std::move(tally);
        } else {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [&] { return done[merged] != nullptr; });
            ready = std::move(done[merged]);
        }
        // Runs without the lock, so a slow merge does not keep workers from storing or claiming.
        merge(order[merged], *ready);
        {
            std::lock_guard<std::mutex> hold(lock);
            ++merged;
        }
        changed.notify_all();
    }
    for (std::thread& t : threads)
        t.join();
}
