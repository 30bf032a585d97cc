#pragma once
// The close box of the main window while a screen is open.  A screen runs
// modally, and Qt drops the window manager's close request for a window
// that a modal screen blocks, so the close box did nothing.  On X11 the
// request (a WM_DELETE_WINDOW client message) is caught before Qt drops it
// and handed to the window's quit request, which says "你还没有退出当前窗口！".
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace qinvera::shell {

// True when `xcbEvent` (an xcb_generic_event_t) is the window manager's
// request to close `window`: a client message of format 32 whose type is
// the WM_PROTOCOLS atom and whose first value is the WM_DELETE_WINDOW atom.
bool isCloseRequest(const void *xcbEvent, uint32_t window, uint32_t protocolsAtom, uint32_t deleteAtom);

class BlockedCloseBox : public QAbstractNativeEventFilter {
public:
    // Watches `window`; `onBlockedClose` runs (after the event, from the
    // event loop) when its close box is pressed while a modal window blocks it.
    BlockedCloseBox(QWidget *window, std::function<void()> onBlockedClose);
    ~BlockedCloseBox() override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    bool active() const { return m_deleteAtom != 0; }  // false off X11

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_onBlockedClose;
    uint32_t m_protocolsAtom = 0, m_deleteAtom = 0;
};

}  // namespace qinvera::shell
