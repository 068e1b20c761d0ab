// Download throughput of HttpClient::download against `curl -o` of the same URL from the local
// release host, the launcher's peak memory, which must not grow with the file's size, and the
// whole cost of a download cut at its half and resumed (both requests) against a whole one.
//
//   build/bench/bench_http_download [MiB]   (default 512)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"
#include "platform/process.h"
#include "platform/python_exe.h"

namespace {

// Steady clock in seconds from an unspecified epoch. Only differences between two calls mean
// anything, as in the 10-second wait for the host and the timing of each run.
double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ru_maxrss is the process's high-water mark of resident memory, which Linux reports in KiB. It
// never decreases, so a later reading minus an earlier one is how much the peak grew in between.
long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Takes a copy, so sorting leaves the caller's order alone. It needs at least one value. For the
// five runs here it returns the third smallest (index 5 / 2 = 2).
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric argument gives 0 from atol and is raised to 1, so the file is never smaller than
  // 1 MiB.
  const long mib = argc > 1 ? std::max(1L, std::atol(argv[1])) : 512;
  // The process id in the folder name keeps two benchmarks running at once apart.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("scf-bench-http-" + std::to_string(getpid()));
  // The file lies at v1/big.bin under the root, the same tail as the download URL built below.
  std::filesystem::create_directories(root / "v1");
  const std::filesystem::path file = root / "v1" / "big.bin";
  {
    FILE* out = std::fopen(file.c_str(), "wb");
    // A 1 MiB block written mib times makes the file exactly mib << 20 bytes, the size the resumed
    // downloads are checked against.
    std::vector<char> block(1 << 20, 'r');
    for (long i = 0; i < mib && out; ++i)
      std::fwrite(block.data(), 1, block.size(), out);
    if (out) std::fclose(out);
  }

  scf::ChildProcess host;
  std::string error;
  const std::string script =
      (std::filesystem::path(SCF_SOURCE_DIR) / "tools" / "release_host.py").string();
  // Python's -I runs the script isolated from the user's environment, and -B keeps it from writing
  // bytecode files into the source tree.
  if (!host.start(scf::findPythonExe("/nonexistent"), {"-I", "-B", script, "--root", root.string()},
                  "", true, error)) {
    std::fprintf(stderr, "the release host did not start: %s\n", error.c_str());
    return 1;
  }
  std::string base;
  std::string said;  // what the host printed instead, shown when it never answers
  // Polls every 20 ms for up to 10 s for a "PORT n" line. Other lines are kept to show if the port
  // never comes. ended is read before the lines are taken, so the last lines a host printed before
  // exiting are still looked at.
  for (double until = seconds() + 10; base.empty() && seconds() < until;) {
    const bool ended = !host.running() && host.readerDone();
    for (const std::string& line : host.takeLines()) {
      if (line.rfind("PORT ", 0) == 0)
        base = "http://127.0.0.1:" + line.substr(5);
      else
        said += "  " + line + "\n";
    }
    if (ended) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (base.empty()) {
    std::fprintf(stderr, "the release host (%s) did not answer\n%s", script.c_str(), said.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 1;
  }
  const std::string url = base + "/ZavUdedaved/ZER_Avudud/releases/download/v1/big.bin";
  const std::string target = (root / "out.bin").string();

  // Read after the file was written and the host started, so the growth printed at the end covers
  // the downloads only.
  const long memoryBefore = peakKiB();
  std::vector<double> ours;
  std::vector<double> curls;
  // Each run times HttpClient and then curl on the same target file, so both write over the same
  // path under the same conditions.
  for (int run = 0; run < 5; ++run) {
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> total{0};
    double start = seconds();
    const scf::HttpDownloadResult result = scf::HttpClient::download(
        url, scf::httpUserAgent(), target, 1ULL << 40, stop, received, total);
    ours.push_back(seconds() - start);
    if (!result.ok) {
      std::fprintf(stderr, "download failed: %s\n", result.error.c_str());
      return 1;
    }
    // Path and URL are single-quoted for the shell. -s keeps curl's progress meter out of the
    // timing output.
    const std::string command = "curl -s -o '" + target + "' '" + url + "'";
    start = seconds();
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "curl failed\n");
      return 1;
    }
    curls.push_back(seconds() - start);
  }
  // Cut at its half, then resumed from the part: the time of both requests together.
  std::vector<double> resumed;
  for (int run = 0; run < 5; ++run) {
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> total{0};
    // Half the file in bytes: mib << 20 halved. For 512 MiB that is 268435456.
    const std::uint64_t half = static_cast<std::uint64_t>(mib) << 19;
    std::string validator;
    scf::HttpResumable first;
    // Keeps the first answer's validator so that the second request resumes against the same file.
    first.onHead = [&validator](const scf::HttpAnswerHead& head, std::uint64_t, std::string&) {
      validator = head.validator();
      return true;
    };
    // Returns false once more than half has arrived, which cuts the first download. Its result is
    // not checked; only the bytes in received carry over.
    first.check = [half](std::uint64_t got, std::uint64_t, std::string& why) {
      why = "cut";
      return got <= half;
    };
    const double start = seconds();
    scf::HttpClient::downloadResumable(url, scf::httpUserAgent(), target, 1ULL << 40, stop,
                                       received, total, first);
    scf::HttpResumable rest;
    // The second request starts from the byte count the first one reached, with the same atomics.
    rest.from = {received.load(), validator};
    const scf::HttpDownloadResult result = scf::HttpClient::downloadResumable(
        url, scf::httpUserAgent(), target, 1ULL << 40, stop, received, total, rest);
    resumed.push_back(seconds() - start);
    // A restarted answer, or a file whose size is not mib << 20, counts as a failed resume.
    if (!result.ok || result.restarted ||
        std::filesystem::file_size(target) != static_cast<std::uintmax_t>(mib) << 20) {
      std::fprintf(stderr, "the resumed download failed: %s\n", result.error.c_str());
      return 1;
    }
  }
  // Converts MiB to MB of a million bytes (1 MiB = 1.048576 MB). For 512 MiB that gives about
  // 536.9 MB.
  const double megabytes = static_cast<double>(mib) * 1.048576;
  const double oursRate = megabytes / median(ours);
  const double curlRate = megabytes / median(curls);
  std::printf("file                      %ld MiB\n", mib);
  std::printf("HttpClient::download      %.0f MB/s (median of 5)\n", oursRate);
  std::printf("curl -o                   %.0f MB/s (median of 5)\n", curlRate);
  std::printf("ratio                     %.2fx curl's rate (target >= 0.90)\n",
              oursRate / curlRate);
  // Median of the cut-and-resumed pairs over the median whole download. 1.00x means resuming cost
  // nothing extra.
  std::printf("cut at half and resumed    %.2fx a whole download's time (both requests)\n",
              median(resumed) / median(ours));
  std::printf("peak memory               %ld KiB before, %ld KiB after (growth %ld KiB)\n",
              memoryBefore, peakKiB(), peakKiB() - memoryBefore);
  std::error_code ignored;
  // The error_code overload keeps a failed cleanup from throwing at the end of a finished run.
  std::filesystem::remove_all(root, ignored);
  return 0;
}
