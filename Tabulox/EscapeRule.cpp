#include "EscapeRule.h"

void EscapeRule::MenuOpened()
{
    ++m_openMenus;
}

void EscapeRule::MenuClosed()
{
    // A close without its open (a menu that was up before the window took
    // note) must not leave Escape dead for good.
    if (m_openMenus > 0)
        --m_openMenus;
}

bool EscapeRule::ClosesWindow(bool windowEnabled, bool fromMenuBar) const
{
    return windowEnabled && m_openMenus == 0 && !fromMenuBar;
}
