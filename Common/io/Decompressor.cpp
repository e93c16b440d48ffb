#include "Decompressor.h"

#include <isa-l/igzip_lib.h>
#include <zstd.h>

#include "ByteSink.h"

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

// ISA-L's inflate: two to three times as fast as zlib's on the same input.
struct Decompressor::Gzip {
    inflate_state state;
    bool memberDone = false;  // the last member ended; the next starts with the next byte
    bool padding = false;     // zero bytes after the last member
};

struct Decompressor::Zstd {
    Zstd() : stream(ZSTD_createDStream()) {}
    ~Zstd() { ZSTD_freeDStream(stream); }
    ZSTD_DStream* stream;
};

Decompressor::Format Decompressor::Detect(std::string_view head)
{
    if (head.size() >= 2 && head[0] == '\x1f' && head[1] == '\x8b')
        return Format::Gzip;
    if (head.size() >= 4 && head.substr(0, 4) == std::string_view("\x28\xb5\x2f\xfd", 4))
        return Format::Zstd;
    // A skippable frame first (pzstd writes one): 0x184D2A5? little-endian.
    if (head.size() >= 4 && (head[0] & 0xF0) == 0x50 && head.substr(1, 3) == std::string_view("\x2a\x4d\x18", 3))
        return Format::Zstd;
    return Format::None;
}

Decompressor::Decompressor(Format format) : m_format(format), m_buffer(new char[kBufferSize])
{
    if (format == Format::Gzip) {
        m_gzip = std::make_unique<Gzip>();
        isal_inflate_init(&m_gzip->state);
        m_gzip->state.crc_flag = ISAL_GZIP;  // header, trailer and checksum of each member
    } else if (format == Format::Zstd) {
        m_zstd = std::make_unique<Zstd>();
    }
}

Decompressor::~Decompressor() = default;

bool Decompressor::Complete() const
{
    return m_complete;
}

Decompressor::Result Decompressor::Feed(const char* data, size_t size, ByteSink& out)
{
    if (size == 0)
        return Result::Ok;
    if (m_format == Format::Gzip)
        return FeedGzip(data, size, out);
    if (m_format == Format::Zstd)
        return FeedZstd(data, size, out);
    return out.Write(data, size) ? Result::Ok : Result::WriteFailed;
}

Decompressor::Result Decompressor::FeedGzip(const char* data, size_t size, ByteSink& out)
{
    inflate_state& s = m_gzip->state;
    s.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(data));
    s.avail_in = uint32_t(size);  // pieces are far below 4 GB
    while (s.avail_in) {
        if (m_gzip->padding || (m_gzip->memberDone && *s.next_in == 0)) {
            // Zero bytes after the last member (tar and block devices pad
            // so), passed over as gzip does; anything after them is not.
            m_gzip->padding = true;
            for (; s.avail_in; ++s.next_in, --s.avail_in)
                if (*s.next_in != 0)
                    return Result::Damaged;
            return Result::Ok;
        }
        if (m_gzip->memberDone) {
            // Another member follows: read it as gzip does, into the same output.
            uint8_t* next = s.next_in;
            const uint32_t left = s.avail_in;
            isal_inflate_reset(&s);
            s.crc_flag = ISAL_GZIP;
            s.next_in = next;
            s.avail_in = left;
            m_gzip->memberDone = false;
        }
        m_complete = false;
        s.next_out = reinterpret_cast<uint8_t*>(m_buffer.get());
        s.avail_out = uint32_t(kBufferSize);
        const uint32_t before = s.avail_in;
        if (isal_inflate(&s) != ISAL_DECOMP_OK)
            return Result::Damaged;
        const size_t made = kBufferSize - s.avail_out;
        if (made && !out.Write(m_buffer.get(), made))
            return Result::WriteFailed;
        if (made == 0 && s.avail_in == before)
            return Result::Damaged;  // neither read nor wrote: it cannot go on
        if (s.block_state == ISAL_BLOCK_FINISH) {
            m_gzip->memberDone = true;
            m_complete = true;
        }
    }
    return Result::Ok;
}

Decompressor::Result Decompressor::FeedZstd(const char* data, size_t size, ByteSink& out)
{
    ZSTD_inBuffer in{data, size, 0};
    for (;;) {
        ZSTD_outBuffer buffer{m_buffer.get(), kBufferSize, 0};
        const size_t before = in.pos;
        const size_t hint = ZSTD_decompressStream(m_zstd->stream, &buffer, &in);
        if (ZSTD_isError(hint) || (buffer.pos == 0 && in.pos == before && in.pos < in.size))
            return Result::Damaged;
        if (buffer.pos && !out.Write(m_buffer.get(), buffer.pos))
            return Result::WriteFailed;
        m_complete = hint == 0;  // a frame ended and all of it is out
        // Done with this piece once it is read and the output had room to spare.
        if (in.pos == in.size && buffer.pos < buffer.size)
            return Result::Ok;
    }
}
