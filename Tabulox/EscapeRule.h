// When Escape closes the main window: only when the window itself has the
// key. A menu of its menu bar opened with the mouse leaves GTK handing the
// key to the window as well, and there Escape must close the menu alone.
#pragma once

class EscapeRule {
public:
    // The menus of the window's menu bar as they open and close.
    void MenuOpened();
    void MenuClosed();

    // True when Escape is to close the window: it is enabled (no modal
    // dialog is up), no menu of it is open, and the key does not come from
    // its menu bar.
    bool ClosesWindow(bool windowEnabled, bool fromMenuBar) const;

private:
    int m_openMenus = 0;
};
