#pragma once
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

// A forked copy of the test that runs a body and reports what went wrong in it (an empty report
// when nothing did). The body may stop at `pause()` until the parent lets it go on, so that the
// parent can change the world under it without any waiting on the clock. `asAnotherUser` drops
// root to "nobody" first, so that files the test made belong to someone else, as after a run with
// sudo; a test not run as root is another user already for files it makes read-only.
class Child {
public:
    Child(std::function<std::string(Child&)> body, bool asAnotherUser) {
        if (pipe(_up) != 0 || pipe(_down) != 0) return;
        _pid = fork();
        if (_pid != 0) {
            close(_up[1]);
            close(_down[0]);
            return;
        }
        close(_up[0]);
        close(_down[1]);
        std::string report;
        if (asAnotherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            report = "could not become another user";
        if (report.empty()) report = body(*this);
        const std::string message = "E" + report;
        writeAll(_up[1], message);
        _exit(report.empty() ? 0 : 1);
    }
    ~Child() {
        if (_pid > 0 && !_finished) {
            ::kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_pid > 0) {
            close(_up[0]);
            close(_down[1]);
        }
    }

    bool started() const { return _pid > 0; }

    // In the parent: ends the child as a crash would, with nothing run on its way out.
    void kill() {
        if (_pid <= 0 || _finished) return;
        ::kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _finished = true;
    }

    // In the child: tells the parent it got here, then waits for resume().
    void pause() {
        writeAll(_up[1], "P");
        char c;
        while (read(_down[0], &c, 1) < 0 && errno == EINTR) {
        }
    }

    // In the parent: true when the child paused, false when it ended instead.
    bool waitPaused() {
        char c = 0;
        ssize_t n;
        while ((n = read(_up[0], &c, 1)) < 0 && errno == EINTR) {
        }
        if (n == 1 && c == 'P') return true;
        _ended = n == 1 && c == 'E';
        return false;
    }
    void resume() { writeAll(_down[1], "R"); }

    // In the parent: the child's report once it has ended; "" when all went well.
    std::string finish() {
        std::string report;
        char buf[256];
        if (!_ended) {
            while (!_ended && waitPaused()) resume();
        }
        ssize_t n;
        while ((n = read(_up[0], buf, sizeof buf)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            report.append(buf, static_cast<std::size_t>(n));
        }
        int status = 0;
        waitpid(_pid, &status, 0);
        _finished = true;
        if (!WIFEXITED(status)) return "the child did not exit (" + std::to_string(status) + "): " + report;
        if (WEXITSTATUS(status) != 0 && report.empty()) return "exit " + std::to_string(WEXITSTATUS(status));
        return report;
    }

private:
    static void writeAll(int fd, const std::string& s) {
        std::size_t done = 0;
        while (done < s.size()) {
            const ssize_t n = write(fd, s.data() + done, s.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

    pid_t _pid = -1;
    int _up[2] = {-1, -1};
    int _down[2] = {-1, -1};
    bool _ended = false;
    bool _finished = false;
};

// Makes a folder and the files in it read-only for everyone but root, or writable for all again.
inline void setWritable(const std::filesystem::path& dir, bool writable) {
    namespace fs = std::filesystem;
    const auto fileMode = writable ? fs::perms(0666) : fs::perms(0444);
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) fs::permissions(e.path(), fileMode);
    fs::permissions(dir, writable ? fs::perms(0777) : fs::perms(0555));
}

// A folder read-only for its lifetime (or until writableAgain()), writable for everyone after.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path dir) : _dir(std::move(dir)) { setWritable(_dir, false); }
    ~ReadOnlyFolder() { writableAgain(); }
    void writableAgain() {
        if (!_done) setWritable(_dir, true);
        _done = true;
    }

private:
    std::filesystem::path _dir;
    bool _done = false;
};
