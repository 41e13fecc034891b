/*
 * Plays numbered runs in forked processes and gathers their outcomes. The parent opens a pipe per
 * child; RunChild writes a text line per run through OutcomeLine and WriteAll, and the parent
 * polls the pipes, cuts the bytes into lines and rebuilds the outcomes with ParseOutcome. A failed
 * start or an error line from a child is held back until the children are reaped, then thrown.
 */
#include "BattleJobs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Errors.h"

namespace {

// The pipe's text: one line per outcome, "R run winner turns survivors... tallies...", or one line
// "E message" from a child that failed.
std::string OutcomeLine(const TBattleOutcome& AOutcome) {
  // Each list is preceded by its length so the reader knows where it stops: run 3, winner 1, 12
  // turns, survivors 0 and 4, and one kind with 50, 30 and 2 give "R 3 1 12 2 0 4 1 50 30 2".
  std::ostringstream out;
  out << "R " << AOutcome.Run << ' ' << AOutcome.Winner << ' ' << AOutcome.Turns << ' ' << AOutcome.Survivors.size();
  for (int survivors : AOutcome.Survivors) out << ' ' << survivors;
  out << ' ' << AOutcome.Kinds.size();
  for (const TUnitKindTally& kind : AOutcome.Kinds)
    out << ' ' << kind.DamageDealt << ' ' << kind.DamageTaken << ' ' << kind.Kills;
  out << '\n';
  return out.str();
}

TBattleOutcome ParseOutcome(const std::string& ALine) {
  std::istringstream in(ALine.substr(2));
  TBattleOutcome outcome;
  size_t teams = 0, kinds = 0;
  in >> outcome.Run >> outcome.Winner >> outcome.Turns >> teams;
  outcome.Survivors.resize(in ? std::min<size_t>(teams, 64) : 0);
  for (int& survivors : outcome.Survivors) in >> survivors;
  in >> kinds;
  outcome.Kinds.resize(in ? std::min<size_t>(kinds, 1024) : 0);
  for (TUnitKindTally& kind : outcome.Kinds) in >> kind.DamageDealt >> kind.DamageTaken >> kind.Kills;
  // A stream that has failed stays failed, so one check covers the reads above.
  if (!in) throw Exception("A simulation process sent a garbled outcome");
  return outcome;
}

bool WriteAll(int AFd, const std::string& AText) {
  size_t done = 0;
  while (done < AText.size()) {
    // A pipe may take part of the text, or a signal may interrupt the call; both cases continue
    // from done.
    const ssize_t n = write(AFd, AText.data() + done, AText.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The child's whole life: play its share, report, leave without running the parent's destructors.
[[noreturn]] void RunChild(int AFd, int AFirst, int AStride, int ARuns, const std::function<TBattleOutcome(int)>& APlay) {
  int code = 0;
  try {
    // The runs are dealt out in steps: with 3 jobs and 8 runs, child 1 plays 1, 4 and 7.
    for (int run = AFirst; run < ARuns; run += AStride)
      if (!WriteAll(AFd, OutcomeLine(APlay(run)))) {
        code = 1;
        break;
      }
  } catch (const std::exception& e) {
    std::string message = e.what();
    // A line break in the message would cut the error line short on the parent's side.
    std::replace(message.begin(), message.end(), '\n', ' ');
    WriteAll(AFd, "E " + message + "\n");
    code = 1;
  }
  close(AFd);
  _exit(code);
}

struct TChild {
  pid_t Pid = -1;
  int Fd = -1;
  std::string Pending;  // text after the last complete line
};

}  // namespace

int DefaultJobCount() {
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  return processors > 0 ? static_cast<int>(processors) : 1;
}

std::vector<TBattleOutcome> RunInProcesses(int ARuns, int AJobs, const std::function<TBattleOutcome(int)>& APlay) {
  std::vector<TBattleOutcome> outcomes;
  // The inner max keeps the bounds valid for clamp when ARuns is 0; 8 jobs for 3 runs become 3.
  const int jobs = std::clamp(AJobs, 1, std::max(ARuns, 1));
  if (jobs == 1) {
    for (int run = 0; run < ARuns; ++run) outcomes.push_back(APlay(run));
    return outcomes;
  }
  std::fflush(nullptr);  // nothing buffered may be written twice
  std::vector<TChild> children;
  std::string failure;
  for (int j = 0; j < jobs && failure.empty(); ++j) {
    int fds[2];
    if (pipe(fds) != 0) {
      failure = std::string("Cannot start a simulation process: ") + std::strerror(errno);
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      // The fork also copied the parent's read ends of the earlier children, which this child has
      // no use for.
      for (const TChild& sibling : children) close(sibling.Fd);
      RunChild(fds[1], j, jobs, ARuns, APlay);
    }
    // The parent must give up its write end, or the read below would never report end of file.
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      failure = std::string("Cannot start a simulation process: ") + std::strerror(errno);
      break;
    }
    children.push_back({pid, fds[0], {}});
  }
  // Read every pipe as it fills, so no child blocks on a full pipe while another is read.
  std::vector<pollfd> open;
  for (const TChild& child : children) open.push_back({child.Fd, POLLIN, 0});
  size_t remaining = open.size();
  char buffer[65536];
  while (remaining > 0) {
    if (poll(open.data(), open.size(), -1) < 0) {
      if (errno == EINTR) continue;
      failure = std::string("Waiting for the simulation processes failed: ") + std::strerror(errno);
      break;
    }
    for (size_t i = 0; i < open.size(); ++i) {
      if (open[i].fd < 0 || open[i].revents == 0) continue;
      const ssize_t n = read(open[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        std::string& pending = children[i].Pending;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
          const std::string line = pending.substr(0, end);
          pending.erase(0, end + 1);
          if (line.rfind("R ", 0) == 0) {
            outcomes.push_back(ParseOutcome(line));
          } else if (line.rfind("E ", 0) == 0 && failure.empty()) {
            failure = line.substr(2);
          }
        }
        continue;
      }
      close(open[i].fd);
      // poll skips negative descriptors, so the entry can stay and index i keeps matching
      // children[i].
      open[i].fd = -1;
      --remaining;
    }
  }
  for (const TChild& child : children) {
    int status = 0;
    while (waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child's own message has priority over the exit code 1 that follows it.
    if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      failure = "A simulation process ended abnormally";
  }
  if (!failure.empty()) throw Exception(failure);
  if (static_cast<int>(outcomes.size()) != ARuns) throw Exception("The simulation processes lost runs");
  // Outcomes arrive interleaved; sorting by run gives the order of the one-process path.
  std::sort(outcomes.begin(), outcomes.end(),
            [](const TBattleOutcome& a, const TBattleOutcome& b) { return a.Run < b.Run; });
  return outcomes;
}
