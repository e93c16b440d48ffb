// DeflatePieces: compresses one long text, given piece by piece, into one
// raw deflate stream, on several threads: each piece is compressed on its
// own (ISA-L's deflate, its fastest level) and ended at a byte's boundary
// without ending the stream, so that the pieces' outputs, put one after
// the other in order, are one stream; End adds its final block. The CRC-32
// of the whole text is joined from the pieces'.
//
// The compressed bytes go to the output in order, from the thread that
// adds the pieces; at most a few pieces per thread wait at any time, so
// memory stays flat. Running out of memory, on any thread, is thrown as
// std::bad_alloc from Add or End.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DeflatePieces {
public:
    // Takes the compressed bytes in order; false stops the stream.
    using Output = std::function<bool(const char* data, size_t size)>;

    // `threads` compress; 0 or 1: the adding thread compresses each piece itself.
    DeflatePieces(unsigned threads, Output output);
    ~DeflatePieces();
    DeflatePieces(const DeflatePieces&) = delete;
    DeflatePieces& operator=(const DeflatePieces&) = delete;

    // The next piece of the text. False when the output failed.
    bool Add(std::string piece);
    // Ends the stream: every piece out, then the final block. The CRC and
    // size are those of the stream's text; the next piece starts a new stream.
    bool End(uint32_t& crc, uint64_t& size);

    // `text` compressed on its own as a piece that goes before others (not
    // the last one), on the calling thread; its CRC in `crc`.
    static std::string Deflate(std::string text, uint32_t& crc);

private:
    struct Piece {
        std::string text;
        std::string deflated;
        size_t size = 0;  // of the text
        uint32_t crc = 0;
        bool last = false;
        bool started = false;
        bool done = false;
        bool noMemory = false;  // its compression ran out of memory
    };

    void Stop();
    void Work();
    bool Put(std::unique_ptr<Piece> piece);
    bool Emit(bool all);
    static void Compress(Piece& piece, std::vector<uint8_t>& levelBuffer);

    Output m_output;
    std::vector<std::thread> m_threads;
    std::vector<uint8_t> m_levelBuffer;  // the adding thread's
    std::mutex m_mutex;
    std::condition_variable m_work;  // a piece to compress, or the end
    std::condition_variable m_done;  // a piece compressed
    std::deque<std::unique_ptr<Piece>> m_pieces;  // in order, the compressed ones not yet out
    bool m_stop = false;
    bool m_failed = false;
    uint32_t m_crc = 0;
    uint64_t m_size = 0;
};
