#include "TestSupport.h"

#include <unistd.h>

#include <cstdlib>

AccessAsNobody::AccessAsNobody()
{
    if (getuid() != 0)
        return;
    constexpr uid_t nobody = 65534;
    m_ok = setreuid(nobody, static_cast<uid_t>(-1)) == 0;
    m_switched = m_ok;
}

AccessAsNobody::~AccessAsNobody()
{
    if (m_switched && setreuid(0, static_cast<uid_t>(-1)) != 0)
        std::abort();  // the rest of the run would test the wrong user
}
