// Decompressor: gzip (any number of members one after another, and zero
// bytes after the last, as gzip itself reads them) and zstd (any number of
// frames, skippable ones among them), fed in pieces, the
// output passed to a sink. The format is told by the first bytes, never by
// the file's name.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class ByteSink;

class Decompressor {
public:
    enum class Format { None, Gzip, Zstd };
    enum class Result { Ok, Damaged, WriteFailed };

    // The format whose magic number `head` starts with (2 bytes for gzip, 4
    // for zstd or a skippable frame; fewer tell nothing).
    static Format Detect(std::string_view head);

    explicit Decompressor(Format format);
    ~Decompressor();
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    Result Feed(const char* data, size_t size, ByteSink& out);
    // True when the input so far ends where a member or frame ends: anything
    // else is cut short.
    bool Complete() const;

private:
    struct Gzip;
    struct Zstd;
    Result FeedGzip(const char* data, size_t size, ByteSink& out);
    Result FeedZstd(const char* data, size_t size, ByteSink& out);

    Format m_format;
    std::unique_ptr<Gzip> m_gzip;
    std::unique_ptr<Zstd> m_zstd;
    std::unique_ptr<char[]> m_buffer;  // decompressed bytes on their way out
    bool m_complete = true;            // nothing fed yet
};
