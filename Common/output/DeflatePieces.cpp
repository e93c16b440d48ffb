/*
 * Compresses text handed over in pieces into one deflate stream, on worker threads or on the
 * caller's own. Put queues a piece, Work compresses whichever is not yet started, and Emit passes
 * the results to the output in the order they were added. Checksums are taken per piece and
 * combined on the way out. The piece queue and its flags are shared under m_mutex, while m_failed,
 * m_crc and m_size belong to the adding thread. End must follow the last Add, as it supplies the
 * final block.
 */
#include "DeflatePieces.h"

#include <new>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include "WorkerThread.h"

namespace {

// Pieces waiting or being compressed, per thread.
constexpr size_t kWaitingPerThread = 2;

}  // namespace

DeflatePieces::DeflatePieces(unsigned threads, Output output) : m_output(std::move(output))
{
    // One thread means no worker: Put then compresses on the caller's thread with this buffer.
    if (threads <= 1) {
        m_levelBuffer.resize(ISAL_DEF_LVL1_DEFAULT);
        return;
    }
    try {
        for (unsigned n = 0; n < threads; ++n)
            m_threads.push_back(WorkerThread::Start([this] { Work(); }));
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a thread not yet
        // joined ends the program, so those already started are joined here.
        Stop();
        throw;
    }
}

DeflatePieces::~DeflatePieces()
{
    Stop();
}

void DeflatePieces::Stop()
{
    {
        // Set under the lock, so a worker between its check and its sleep cannot miss the wake-up.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
    m_threads.clear();
}

// Each piece a stream of its own: no match reaches into the piece before,
// so pieces compress apart. Full pieces end with an empty stored block
// (a sync flush), the last with the final block.
void DeflatePieces::Compress(Piece& piece, std::vector<uint8_t>& levelBuffer)
{
    piece.size = piece.text.size();
    piece.crc = crc32_gzip_refl(0, reinterpret_cast<const uint8_t*>(piece.text.data()), piece.text.size());
    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = 1;
    stream.level_buf = levelBuffer.data();
    stream.level_buf_size = uint32_t(levelBuffer.size());
    stream.end_of_stream = piece.last ? 1 : 0;
    stream.flush = piece.last ? NO_FLUSH : SYNC_FLUSH;
    stream.next_in = reinterpret_cast<uint8_t*>(piece.text.data());
    stream.avail_in = uint32_t(piece.text.size());
    // A first guess with room to spare: 8000 bytes of text get 8000 + 1000 + 1024 = 10024. If that
    // is too little, the buffer doubles below.
    piece.deflated.resize(piece.text.size() + piece.text.size() / 8 + 1024);
    size_t written = 0;
    for (;;) {
        // Worked out anew each round, because resizing may have moved the buffer.
        stream.next_out = reinterpret_cast<uint8_t*>(piece.deflated.data()) + written;
        stream.avail_out = uint32_t(piece.deflated.size() - written);
        isal_deflate(&stream);
        written = piece.deflated.size() - stream.avail_out;
        // For a piece that is not the last, used-up input is not enough: a full output buffer may
        // mean that flushed bytes are still to come, so space must be left over too.
        const bool finished = piece.last ? stream.internal_state.state == ZSTATE_END
                                         : stream.avail_in == 0 && stream.avail_out > 0;
        if (finished)
            break;
        piece.deflated.resize(piece.deflated.size() * 2);
    }
    piece.deflated.resize(written);
    piece.text = std::string();  // its memory back at once
}

void DeflatePieces::Work()
{
    std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
    std::unique_lock lock(m_mutex);
    for (;;) {
        Piece* next = nullptr;
        // Unstarted pieces are looked for before m_stop, so a stop still lets the queue be worked
        // off.
        m_work.wait(lock, [&] {
            for (const auto& piece : m_pieces)
                if (!piece->started) {
                    next = piece.get();
                    return true;
                }
            return m_stop;
        });
        if (!next)
            return;
        // Marked before unlocking, so no other worker takes the same piece. The pointer stays
        // valid meanwhile, as Emit removes a piece only once it is done.
        next->started = true;
        lock.unlock();
        try {
            Compress(*next, levelBuffer);
        } catch (const std::bad_alloc&) {
            next->noMemory = true;  // told on the adding thread
        }
        lock.lock();
        // Set after a failed allocation too, or Emit would wait for this piece forever.
        next->done = true;
        m_done.notify_all();
    }
}

// Writes the compressed pieces at the front; with `all`, waits for every one.
bool DeflatePieces::Emit(bool all)
{
    for (;;) {
        std::unique_ptr<Piece> piece;
        {
            std::unique_lock lock(m_mutex);
            // Bounds the memory in use: with 4 threads the limit is 8, so a ninth piece makes the
            // caller wait until the front one is done. With 8 or fewer it returns at once.
            const size_t limit = all ? 0 : kWaitingPerThread * m_threads.size();
            if (m_pieces.empty() || (!m_pieces.front()->done && m_pieces.size() <= limit))
                return !m_failed;
            m_done.wait(lock, [this] { return m_pieces.front()->done; });
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
        }
        if (piece->noMemory)
            throw std::bad_alloc();
        // Called without the lock, so workers go on while the output is written.
        m_failed = m_failed || !m_output(piece->deflated.data(), piece->deflated.size());
        if (m_failed)
            return false;
        m_crc = uint32_t(crc32_combine(m_crc, piece->crc, z_off_t(piece->size)));
    }
}

bool DeflatePieces::Put(std::unique_ptr<Piece> piece)
{
    if (m_failed)
        return false;
    // Counted first, because Compress empties the text and the queue takes the piece away.
    m_size += piece->text.size();
    if (m_threads.empty()) {
        Compress(*piece, m_levelBuffer);
        m_crc = uint32_t(crc32_combine(m_crc, piece->crc, z_off_t(piece->size)));
        m_failed = !m_output(piece->deflated.data(), piece->deflated.size());
        return !m_failed;
    }
    {
        std::lock_guard lock(m_mutex);
        m_pieces.push_back(std::move(piece));
    }
    m_work.notify_one();
    return Emit(false);
}

bool DeflatePieces::Add(std::string piece)
{
    // An empty piece would only add an empty block to the stream.
    if (piece.empty())
        return !m_failed;
    auto next = std::make_unique<Piece>();
    next->text = std::move(piece);
    return Put(std::move(next));
}

// The last piece is empty and only closes the stream, leaving the checksum as it was. The totals
// are reset for a next stream, but a failed output stays failed.
bool DeflatePieces::End(uint32_t& crc, uint64_t& size)
{
    auto last = std::make_unique<Piece>();
    last->last = true;
    const bool ok = Put(std::move(last)) && Emit(true);
    crc = m_crc;
    size = m_size;
    m_crc = 0;
    m_size = 0;
    return ok;
}

// Works apart from the running stream: it uses a level buffer of its own and touches neither the
// queue nor the totals.
std::string DeflatePieces::Deflate(std::string text, uint32_t& crc)
{
    std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
    Piece piece;
    piece.text = std::move(text);
    Compress(piece, levelBuffer);
    crc = piece.crc;
    return std::move(piece.deflated);
}
