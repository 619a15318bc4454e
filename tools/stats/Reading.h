#pragma once
// Reading the inputs: each file in one streaming pass into a tally of its own, files on as many
// threads as asked, merged in the order they were given so the report does not depend on the
// threads. At most a few tallies wait to be merged at any time, so memory stays flat however many
// files there are.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "Report.h"

// Reads one input (an open descriptor) into `tally`, which was made for this file.
void ReadThrows(int fd, InputFile& file, Tally& tally, std::atomic<int64_t>& bytes);

// Opens and reads `file` ("-" is standard input); a file that cannot be opened, or that is a
// folder or a device, is noted as unreadable.
void ReadInput(InputFile& file, Tally& tally, std::atomic<int64_t>& bytes);

// Reads every file not read before (sameAs < 0) with `jobs` threads; hands each tally to `merge`
// on this thread, in file order. `bytes` grows as they are read (for a progress line).
void ReadAll(std::vector<InputFile>& files, const Period& period, int jobs, std::atomic<int64_t>& bytes,
             const std::function<void(uint32_t index, Tally& tally)>& merge);
