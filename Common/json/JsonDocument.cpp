/*
 * Hands out bytes from a list of blocks, front to back; Release rewinds to a mark, and Allocate
 * then reuses the spare blocks after it.
 */
#include "JsonDocument.h"

#include <algorithm>

namespace {
constexpr size_t kBlockSize = 1 << 20;
}

char* StringArena::Allocate(size_t size)
{
    while (m_current < m_blocks.size()) {
        Block& b = m_blocks[m_current];
        if (b.size - b.used >= size) {
            char* p = b.data.get() + b.used;
            b.used += size;
            return p;
        }
        if (m_current + 1 == m_blocks.size())
            break;
        ++m_current;
        // After a Release the later blocks still carry their old `used`; it is reset only here, on
        // moving into one.
        m_blocks[m_current].used = 0;
    }
    Block b;
    // A request over 1 MiB gets a block of exactly its size.
    b.size = std::max(kBlockSize, size);
    b.data.reset(new char[b.size]);  // not zeroed: written before read
    b.used = size;
    m_blocks.push_back(std::move(b));
    m_current = m_blocks.size() - 1;
    return m_blocks.back().data.get();
}

void StringArena::Release(Mark mark)
{
    if (m_blocks.empty())
        return;
    m_current = mark.block;
    m_blocks[m_current].used = mark.used;
    // Keep at most a few spare blocks; a huge string's block goes back at once.
    while (m_blocks.size() > m_current + 4 || (m_blocks.size() > m_current + 1 && m_blocks.back().size > kBlockSize))
        m_blocks.pop_back();
}
