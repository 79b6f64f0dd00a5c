// Checked, buffered writing for the generators.
#include "sink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

Sink openSink(const std::string& path)
{
    Sink s;
    // For "-" the default fd 1 is kept, and messages name it "standard output".
    s.path = path == "-" ? "standard output" : path;
    if (path != "-") {
        s.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (s.fd < 0)
            throw std::runtime_error(path + ": " + std::strerror(errno));
    }
    // put flushes once the buffer reaches 1 MiB, so the extra 4096 bytes let short appends land
    // there without reallocating.
    s.buf.reserve((1u << 20) + 4096);
    return s;
}

void flush(Sink& s)
{
    const char* p = s.buf.data();
    std::size_t left = s.buf.size();
    while (left > 0) {
        // A partial write advances p and writes the rest.
        ssize_t n = ::write(s.fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so it is reported as EIO.
        if (n <= 0)
            throw std::runtime_error(s.path + ": " + std::strerror(n < 0 ? errno : EIO));
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    s.written += s.buf.size();
    s.buf.clear();
}

void closeSink(Sink& s)
{
    flush(s);
    // Standard output is flushed but left open.
    if (s.fd != 1 && ::close(s.fd) != 0)
        throw std::runtime_error(s.path + ": " + std::strerror(errno));
}

void appendNumber(std::string& s, std::uint64_t n)
{
    char digits[24];
    int len = 0;
    // The do-while writes "0" for zero. Digits are gathered lowest first and then pushed in
    // reverse; 24 bytes hold the 20 digits of any uint64.
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (len > 0)
        s.push_back(digits[--len]);
}

void putNumber(Sink& s, std::uint64_t n)
{
    // No flush here; the next string put flushes when the buffer is full.
    appendNumber(s.buf, n);
}
