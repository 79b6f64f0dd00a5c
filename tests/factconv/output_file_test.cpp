// Whole runs of factconv around its output file: a run that fails or is
// ended by a signal leaves the old file byte for byte and nothing new in its
// folder; a run that succeeds replaces the file with its mode, owner and
// links as they were; an output that cannot be written fails before the
// input is read.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "run_program.h"

namespace {

const std::string kOld = "Data:\nOld = {A}\n";

// The names in dir, sorted.
std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Facts whose structure is about 12 bytes a fact.
std::string manyFacts(int count) {
    std::string facts;
    for (int i = 0; i < count; ++i) facts += "p(a" + std::to_string(i) + ").\n";
    return facts;
}

// The binary run by /bin/sh -c "PREFIX factconv ARGS...": the prefix ends
// in exec, after limits, a preload of the failing calls or another user.
RunResult runWith(const std::string& prefix, const std::vector<std::string>& args,
                  const std::string& stdinText = "") {
    RunSpec run;
    run.program = "/bin/sh";
    run.args = {"-c", prefix + " \"$@\"", "sh", FACTCONV_BIN};
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.stdinText = stdinText;
    return runProgram(run);
}

const std::string kPreload = std::string("LD_PRELOAD='") + FAILING_CALLS_LIB +
                             "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" exec";

// The binary started by /bin/sh -c "PREFIX factconv ARGS..." with
// standard input on stdinFd and standard error into errPath; its process id
// (the shell's, which becomes factconv).
pid_t spawn(const std::string& prefix, const std::vector<std::string>& args, int stdinFd,
            const std::string& errPath, const std::string& binary = FACTCONV_BIN) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (dup2(stdinFd, 0) < 0 || err < 0 || dup2(err, 2) < 0) _exit(126);
    std::string script = prefix + " \"$@\"";
    std::vector<const char*> argv{"/bin/sh", "-c", script.c_str(), "sh", binary.c_str()};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    signal(SIGPIPE, SIG_DFL);
    execv("/bin/sh", const_cast<char**>(argv.data()));
    _exit(127);
}

// The status that waitpid reports; -1 when the process is still running
// after ten seconds (it is then killed).
int waitForStatus(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        int wstatus = 0;
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) return wstatus;
        if (done < 0 && errno != EINTR) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Exit status, or 128 + the signal that ended it; -1 as above.
int waitFor(pid_t pid) {
    int wstatus = waitForStatus(pid);
    if (wstatus == -1) return -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// True once pid waits in a read of its standard input; false when it has
// not after 20 seconds.
bool waitsInRead(pid_t pid) {
    for (int i = 0; i < 20000; ++i) {
        std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
        long number = -1;
        std::string fd;
        if (call >> number >> fd && number == SYS_read && fd == "0x0") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Removes a test's folder, which may have been made read-only.
void removeDir(const std::string& dir) {
    chmod(dir.c_str(), 0700);
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    EXPECT_FALSE(error) << error.message();
}

const std::string kNobody = "exec setpriv --reuid=65534 --regid=65534 --clear-groups";

// A copy of factconv that the user nobody can start, in a fresh folder under
// /tmp of mode 0755: the folders that lead to the build may be closed to
// other users (a clone in /root or in a folder from mktemp -d). path is
// empty, and reason says why, when no copy can be made, or when nobody
// cannot run it in a folder of the tests.
struct BinaryForNobody {
    std::string dir, path, reason;

    BinaryForNobody() {
        if (geteuid() != 0) {
            reason = "needs root to run the binary as another user";
            return;
        }
        char pattern[] = "/tmp/factconv-nobody-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            reason = std::string("no folder for a copy of the binary under /tmp: ") + strerror(errno);
            return;
        }
        dir = pattern;
        std::string copy = dir + "/factconv";
        std::error_code error;
        std::filesystem::copy_file(FACTCONV_BIN, copy, error);
        if (error || chmod(dir.c_str(), 0755) != 0 || chmod(copy.c_str(), 0755) != 0) {
            reason = "cannot copy the binary to " + dir;
            return;
        }
        // The tests' folders lie under TMPDIR, which nobody must reach too.
        std::string probe = makeTempDir();
        chmod(probe.c_str(), 0755);
        RunSpec run;
        run.program = "/bin/sh";
        run.args = {"-c", kNobody + " /bin/sh -c 'cd \"$1\" && exec \"$2\" --version' sh \"$@\"", "sh", probe, copy};
        RunResult r = runProgram(run);
        rmdir(probe.c_str());
        if (r.status != 0 || r.out.rfind("factconv ", 0) != 0) {
            reason = "the user nobody cannot run " + copy + " in " + probe + " (status " +
                     std::to_string(r.status) + "): " + r.err;
            return;
        }
        path = copy;
    }

    ~BinaryForNobody() {
        std::error_code error;
        if (!dir.empty()) std::filesystem::remove_all(dir, error);
    }
};

mode_t modeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A failed run leaves an existing output as it was (content and mode) and
// creates no output that was missing; either way the folder holds no new
// file afterwards.
TEST(OutputFile, FailuresLeaveTheFolderAsItWas) {
    struct FailureCase {
        const char* name;
        const char* outName;  // the failing calls library acts on some names
        std::string prefix;   // in the shell before the program, ending in exec
        bool inputIsFolder;   // a read fails
        std::string reason;   // of "factconv: OUT: reason"; else the scanner's message
    };
    const FailureCase cases[] = {
        {"disk full during the write", "write-fails", kPreload, false, "No space left on device"},
        {"file size limit during the write", "out.txt", "ulimit -f 4; exec", false, "File too large"},
        {"the sync fails", "fsync-fails", kPreload, false, "Input/output error"},
        {"the close fails", "close-fails", kPreload, false, "Input/output error"},
        {"the rename fails", "rename-fails", kPreload, false, "Input/output error"},
        {"reading the input fails", "out.txt", "exec", true, ""},
    };
    const std::string facts = manyFacts(20000);
    for (const FailureCase& c : cases) {
        for (bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (existing ? ", old output" : ", no output"));
            std::string dir = makeTempDir();
            std::string in = dir + "/facts.lp", out = dir + "/" + c.outName;
            writeFile(in, facts);
            if (existing) {
                writeFile(out, kOld);
                chmod(out.c_str(), 0604);
            }
            RunResult r = runWith(c.prefix, {c.inputIsFolder ? dir : in, out, "P"});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, c.inputIsFolder ? "input in flex scanner failed\n"
                                             : "factconv: " + out + ": " + c.reason + "\n");
            std::vector<std::string> expected{"facts.lp"};
            if (existing) {
                expected.push_back(c.outName);
                EXPECT_EQ(readFile(out), kOld);
                EXPECT_EQ(modeOf(out), 0604u);
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(listDir(dir), expected);
            removeDir(dir);
        }
    }
}

// A signal that ends a run ends it with that signal, while the input is
// read and while the structure is written; the old output stays, and the
// new file is gone. The new file exists at those moments (checked), so the
// test sees its removal and not its absence.
TEST(OutputFile, SignalsLeaveTheFolderAsItWas) {
    signal(SIGPIPE, SIG_IGN);
    const std::string facts = manyFacts(200000);  // a structure of more than one write buffer
    // Also signals whose default action dumps core, the real-time ones, and
    // a crash signal sent by another process, which is no crash of the run.
    const int signals[] = {SIGINT,  SIGTERM, SIGHUP,   SIGQUIT,   SIGUSR1, SIGUSR2,  SIGALRM,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,  SIGPIPE, SIGSEGV, SIGRTMIN};
    for (int sig : signals) {
        for (bool duringWrite : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(sig)) + (duringWrite ? " while writing" : " while reading"));
            std::string dir = makeTempDir();
            std::string out = dir + (duringWrite ? "/write-stops" : "/out.txt");
            std::string err = dir + ".err";
            writeFile(out, kOld);
            int fds[2];
            ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
            // No core file from the signals that dump one.
            pid_t pid = spawn("ulimit -c 0; " + (duringWrite ? kPreload : "exec"), {"-", out, "P"}, fds[0], err);
            close(fds[0]);
            // The write returns once the reader has taken most of it: the
            // output is prepared and the scan under way.
            ASSERT_EQ(write(fds[1], facts.data(), facts.size()), static_cast<ssize_t>(facts.size()));
            if (!duringWrite) {
                ASSERT_TRUE(waitsInRead(pid)) << "the run never waited for more input";
            } else {
                close(fds[1]);
                int wstatus = 0;
                ASSERT_EQ(waitpid(pid, &wstatus, WUNTRACED), pid);
                ASSERT_TRUE(WIFSTOPPED(wstatus)) << "the first write did not happen";
            }
            std::vector<std::string> during = listDir(dir);
            ASSERT_EQ(during.size(), 2u);
            EXPECT_NE(during[1].find(".factconv-"), std::string::npos) << during[1];
            EXPECT_EQ(readFile(out), kOld);
            kill(pid, sig);
            if (duringWrite) kill(pid, SIGCONT);
            // Ended by the signal itself, not by an exit with its number.
            int wstatus = waitForStatus(pid);
            EXPECT_TRUE(wstatus != -1 && WIFSIGNALED(wstatus)) << wstatus;
            EXPECT_EQ(WTERMSIG(wstatus), sig);
            if (!duringWrite) close(fds[1]);
            EXPECT_EQ(readFile(out), kOld);
            EXPECT_EQ(listDir(dir), std::vector<std::string>{out.substr(dir.size() + 1)});
            EXPECT_EQ(readFile(err), "");
            unlink(err.c_str());
            removeDir(dir);
        }
    }
}

// A signal that the run was started to ignore (nohup, trap '' HUP) stays
// ignored: the run goes on and replaces the file.
TEST(OutputFile, IgnoredSignalStaysIgnored) {
    signal(SIGPIPE, SIG_IGN);
    std::string dir = makeTempDir(), out = dir + "/out.txt", err = dir + "/err.txt";
    writeFile(out, kOld);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    pid_t pid = spawn("trap '' HUP; exec", {"-", out, "P"}, fds[0], err);
    close(fds[0]);
    const std::string facts = manyFacts(20000);
    ASSERT_EQ(write(fds[1], facts.data(), facts.size()), static_cast<ssize_t>(facts.size()));
    kill(pid, SIGHUP);
    ASSERT_EQ(write(fds[1], "p(zz).\n", 7), 7);
    close(fds[1]);
    EXPECT_EQ(waitFor(pid), 0);
    std::string structure = readFile(out);
    EXPECT_EQ(structure.substr(0, 12), "Data:\nP = {A");
    EXPECT_NE(structure.find("; Zz}\n"), std::string::npos);
    EXPECT_EQ(listDir(dir), (std::vector<std::string>{"err.txt", "out.txt"}));
    removeDir(dir);
}

const std::string kNew = "Data:\nP = {A}\n";

// A successful run: what the replaced file keeps, and where the new file
// goes when the name is a link.
struct ReplaceCase {
    const char* name;
    std::string prepare;   // shell commands in the folder before the run
    std::string prefix;    // before the program in the shell of the run
    std::string outArg;    // the OUTPUTFILE argument, relative to the folder
    std::string target;    // the file that receives the structure
    std::string check;     // shell commands in the folder that must succeed afterwards
    std::string redirect = "";  // of the run's standard output
    std::string expected = "";  // what target holds afterwards, when not the new structure
};

void checkReplacement(const ReplaceCase& c) {
    SCOPED_TRACE(c.name);
    std::string dir = makeTempDir();
    writeFile(dir + "/facts.lp", "p(a).\n");
    writeFile(dir + "/out", kOld);
    writeFile(dir + "/old", kOld);
    writeFile(dir + "/new", kNew);
    ASSERT_EQ(std::system(("cd '" + dir + "' && stat -c %i out > ino && " +
                           (c.prepare.empty() ? ":" : c.prepare)).c_str()),
              0);
    std::vector<std::string> before = listDir(dir);
    RunSpec run;
    run.program = "/bin/sh";
    run.args = {"-c", "{ " + c.prefix + " \"$@\"; }" + c.redirect, "sh", FACTCONV_BIN,
                "facts.lp", c.outArg, "P"};
    run.workdir = dir;
    RunResult r = runProgram(run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir + "/" + c.target), c.expected.empty() ? kNew : c.expected);
    EXPECT_EQ(std::system(("cd '" + dir + "' && " + c.check).c_str()), 0) << c.check;
    // Nothing new in the folder but a file that was missing.
    if (c.target.find('/') == std::string::npos &&
        std::find(before.begin(), before.end(), c.target) == before.end()) {
        before.push_back(c.target);
    }
    std::sort(before.begin(), before.end());
    EXPECT_EQ(listDir(dir), before);
    removeDir(dir);
}

TEST(OutputFile, ReplacementKeepsTheFilesAttributes) {
    const ReplaceCase cases[] = {
        {"mode kept", "chmod 604 out", "", "out", "out",
         "test \"$(stat -c %a out)\" = 604 && test \"$(stat -c %i out)\" != \"$(cat ino)\""},
        // An owner may set these bits on a file of their own, root or not
        // (set-group-ID only for a group of their own, as a new file has).
        {"set-user-ID, set-group-ID and sticky bits kept", "chmod 7751 out", "", "out", "out",
         "test \"$(stat -c %a out)\" = 7751 && test \"$(stat -c %i out)\" != \"$(cat ino)\""},
        {"a new file gets the usual mode", "rm out", "umask 027;", "out", "out",
         "test \"$(stat -c %a out)\" = 640"},
        {"a symbolic link is followed into its folder",
         "mkdir sub && mv out sub/real && ln -s sub/real out", "", "out", "sub/real",
         "test -L out && test \"$(readlink out)\" = sub/real && cmp -s sub/real new && "
         "test \"$(ls sub)\" = real"},
        {"a link to a missing file creates that file", "rm out && ln -s real out", "", "out", "real",
         "test -L out && cmp -s real new"},
        {"a relative link in another folder leads within that folder",
         "mkdir d && mv out d/real && ln -s real d/out", "", "d/out", "d/real",
         "test \"$(stat -c %i d/real)\" != \"$(cat ino)\" && test \"$(ls d)\" = \"$(printf 'out\\nreal')\""},
        {"a relative link in another folder to a missing file creates it there",
         "mkdir d && ln -s made d/out", "", "d/out", "d/made",
         "test -L d/out && test \"$(ls d)\" = \"$(printf 'made\\nout')\""},
        {"a hard link keeps the old content", "ln out other", "", "out", "out",
         "cmp -s out new && cmp -s other old && test \"$(stat -c %h other)\" = 1"},
        // As /dev/stdout is; a link in the test's folder, so that a faulty
        // binary cannot replace the system's own.
        {"a link to an open descriptor is written in place", "ln -s /proc/self/fd/1 stdout", "",
         "stdout", "out", "test -L stdout && test \"$(stat -c %i out)\" = \"$(cat ino)\"", " > out"},
        // Opened anew, the file would be emptied, and the earlier output
        // with it.
        {"an open descriptor in append mode is appended to", "ln -s /proc/self/fd/1 stdout", "",
         "stdout", "out", "test \"$(stat -c %i out)\" = \"$(cat ino)\"", " >> out",
         kOld + kNew},
        {"an open descriptor is written from where it stands", "ln -s /proc/self/fd/1 stdout",
         "echo head;", "stdout", "out", "true", " > out", "head\n" + kNew},
    };
    for (const ReplaceCase& c : cases) checkReplacement(c);
}

TEST(OutputFile, ReplacementKeepsAnotherOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file another owner";
    checkReplacement({"owner and group kept", "chown 1234:5678 out && chmod 4750 out", "", "out", "out",
                      "test \"$(stat -c %u:%g:%a out)\" = 1234:5678:4750"});
}

// An OUTPUTFILE that leads to a descriptor of the run, in any spelling and
// through links, is written through a copy of it, from where it stands and
// never emptied: after `N>> out` the structure follows the old content,
// after `N<> out` it overwrites the start and the bytes past it stay.
TEST(OutputFile, DescriptorsAreWrittenNotEmptied) {
    const std::string kOldLong = "0123456789abcdefghijklmnopqrstuvwxyz\n";
    struct Spelling {
        int fd;               // redirected to out
        std::string name;     // OUTPUTFILE, in the shell that execs the run
        std::string prepare;  // shell commands in the folder before the run
    };
    const Spelling spellings[] = {
        {1, "/dev/fd/1", ""},
        {2, "/dev/fd/2", ""},
        {7, "/dev/fd/7", ""},
        {1, "/dev/stdout", ""},
        {2, "/dev/stderr", ""},
        {1, "/proc/self/fd/1", ""},
        {7, "/proc/thread-self/fd/7", ""},
        {7, "/proc/$$/fd/7", ""},
        {1, "link", "ln -s /dev/fd/1 link"},
        {7, "sub/link", "mkdir sub && ln -s ../link sub/link && ln -s /proc/self/fd/7 link"},
    };
    for (const Spelling& sp : spellings) {
        for (std::string mode : {">>", "<>"}) {
            std::string redirect = std::to_string(sp.fd) + mode + " out";
            SCOPED_TRACE(sp.name + " " + redirect);
            std::string dir = makeTempDir();
            writeFile(dir + "/facts.lp", "p(a).\n");
            writeFile(dir + "/out", kOldLong);
            if (!sp.prepare.empty()) {
                ASSERT_EQ(std::system(("cd '" + dir + "' && " + sp.prepare).c_str()), 0);
            }
            std::vector<std::string> before = listDir(dir);
            RunSpec run;
            run.program = "/bin/sh";
            run.args = {"-c", "exec \"$@\" " + sp.name + " P " + redirect, "sh", FACTCONV_BIN, "facts.lp"};
            run.workdir = dir;
            RunResult r = runProgram(run);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(readFile(dir + "/out"), mode == ">>" ? kOldLong + kNew : kNew + kOldLong.substr(kNew.size()));
            EXPECT_EQ(listDir(dir), before);
            removeDir(dir);
        }
    }
}

// Runs that cannot make a new file beside the output (as a user other than
// root): an output that can be written is rewritten in place, as before;
// one that cannot fails with status 2 before any input is read (standard
// input stays open and unread).
TEST(OutputFile, WithoutANewFileBesideIt) {
    BinaryForNobody nobody;
    if (nobody.path.empty()) GTEST_SKIP() << nobody.reason;
    struct PermissionCase {
        const char* name;
        std::string prepare;  // shell commands in the folder, as root
        std::string outName;
        int status;
        std::string reason;        // of "factconv: OUT: reason"
        std::string ownerAfter;    // uid of out afterwards when it exists
    };
    const PermissionCase cases[] = {
        {"a writable file in a read-only folder is written in place",
         "chown 65534 out && chmod 555 .", "out", 0, "", "65534"},
        {"another user's writable file is written in place", "chmod 666 out && chmod 1777 .",
         "out", 0, "", "0"},
        {"a new file in a read-only folder", "chmod 555 .", "new", 2, "Permission denied", ""},
        {"a read-only file", "chown 65534 out && chmod 444 out && chmod 777 .", "out", 2,
         "Permission denied", "65534"},
        {"a missing folder", "chmod 777 .", "none/out", 2, "No such file or directory", ""},
        {"a folder", "mkdir sub && chmod 777 . sub", "sub", 2, "Is a directory", ""},
    };
    signal(SIGPIPE, SIG_IGN);
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = makeTempDir();
        std::string out = dir + "/" + c.outName, err = dir + ".err";
        writeFile(dir + "/out", kOld);
        ASSERT_EQ(std::system(("cd '" + dir + "' && stat -c %i out > ino && " + c.prepare).c_str()), 0);
        std::vector<std::string> before = listDir(dir);
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = spawn(kNobody, {"-", out, "P"}, fds[0], err, nobody.path);
        close(fds[0]);
        if (c.status == 0) {
            ASSERT_EQ(write(fds[1], "p(a).\n", 6), 6);
            close(fds[1]);
        }
        EXPECT_EQ(waitFor(pid), c.status);
        if (c.status != 0) close(fds[1]);
        EXPECT_EQ(readFile(err), c.status == 0 ? "" : "factconv: " + out + ": " + c.reason + "\n");
        EXPECT_EQ(listDir(dir), before);
        if (!c.ownerAfter.empty()) {
            EXPECT_EQ(readFile(out), c.status == 0 ? "Data:\nP = {A}\n" : kOld);
            struct stat st {};
            ASSERT_EQ(stat(out.c_str(), &st), 0);
            EXPECT_EQ(std::to_string(st.st_uid), c.ownerAfter);
            EXPECT_EQ(std::to_string(st.st_ino) + "\n", readFile(dir + "/ino"));
        }
        unlink(err.c_str());
        removeDir(dir);
    }
}

// Every combination of closed standard streams, with inputs that are read
// or fail, and outputs that exist, are missing or (as another user than
// root) are written in place. A closed stream's number must go to no file of
// the run: a message for standard error would land in the output, or the
// output would be read as standard input. So every message goes to standard
// error or nowhere, and the output holds a whole structure or its old
// content.
// (One test for each kind of output, so that they can run side by side.)
enum class Output { existing, missing, inPlace };

void checkClosedStreams(Output output, const std::string& binary = FACTCONV_BIN) {
    enum class Input { facts, missingThenFacts, missingThenFolder, folder };
    const char* const inputNames[] = {"facts", "missing input, facts on standard input",
                                      "missing input, a folder on standard input", "a folder as input"};
    const char* const outputNames[] = {"old output", "no output", "output written in place"};
    const std::string kWarning = "factconv: 1 fact with compound arguments skipped: q(f(x))\n";
    for (int closed = 0; closed < 8; ++closed) {
        bool inClosed = closed & 1, outClosed = closed & 2, errClosed = closed & 4;
        std::string redirections = std::string(inClosed ? " 0<&-" : "") + (outClosed ? " 1>&-" : "") +
                                   (errClosed ? " 2>&-" : "");
        for (Input input : {Input::facts, Input::missingThenFacts, Input::missingThenFolder, Input::folder}) {
            SCOPED_TRACE(std::string(inputNames[static_cast<int>(input)]) + ", " +
                         outputNames[static_cast<int>(output)] + ", closed:" + redirections);
            std::string dir = makeTempDir();
            std::string in = dir + "/facts.lp", out = dir + "/out.txt";
            writeFile(in, "p(a). q(f(x)).\n");
            if (output != Output::missing) writeFile(out, kOld);
            if (output == Output::inPlace) {
                // A folder where no new file can be made, a file that can be written.
                ASSERT_EQ(chown(out.c_str(), 65534, 65534), 0);
                ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
            }
            bool missing = input == Input::missingThenFacts || input == Input::missingThenFolder;
            std::string inArg = input == Input::facts ? in : missing ? dir + "/missing" : dir;
            bool readFails = input == Input::folder || input == Input::missingThenFolder ||
                             (input == Input::missingThenFacts && inClosed);
            std::string err;
            if (missing) err += "factconv: " + inArg + ": No such file or directory; reading standard input\n";
            if (readFails) err += "input in flex scanner failed\n";
            if (input == Input::facts) err += kWarning;
            if (errClosed) err.clear();
            std::string structure =
                input == Input::facts ? "Data:\nP = {A}\nQ = { }\n" : "Data:\nP = {B}\nQ = { }\n";

            RunSpec run;
            run.program = "/bin/sh";
            std::string script = "exec \"$@\"" + redirections;
            if (output == Output::inPlace) script = kNobody + " /bin/sh -c '" + script + "' sh \"$@\"";
            run.args = {"-c", script, "sh", binary, inArg, out, "P", "Q"};
            if (input == Input::missingThenFolder) run.stdinPath = dir;
            run.stdinText = "p(b).\n";
            RunResult r = runProgram(run);
            EXPECT_EQ(r.status, readFails ? 2 : 0);
            EXPECT_EQ(r.err, err);
            EXPECT_EQ(r.out, "");
            std::vector<std::string> files{"facts.lp"};
            if (!readFails || output != Output::missing) files.push_back("out.txt");
            EXPECT_EQ(readFile(out), readFails ? (output == Output::missing ? "" : kOld) : structure);
            EXPECT_EQ(listDir(dir), files);
            removeDir(dir);
        }
    }
}

TEST(OutputFile, StandardStreamsClosedOldOutput) { checkClosedStreams(Output::existing); }

TEST(OutputFile, StandardStreamsClosedNoOutput) { checkClosedStreams(Output::missing); }

TEST(OutputFile, StandardStreamsClosedOutputInPlace) {
    BinaryForNobody nobody;
    if (nobody.path.empty()) GTEST_SKIP() << nobody.reason;
    checkClosedStreams(Output::inPlace, nobody.path);
}

}  // namespace
