#include "shell/closebox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#ifdef QINVERA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace qinvera::shell {

namespace {

// The client message of the X protocol, as xcb lays it out.
struct ClientMessage {
    uint8_t responseType;
    uint8_t format;
    uint16_t sequence;
    uint32_t window;
    uint32_t type;
    uint32_t data32[5];
};
constexpr uint8_t kClientMessage = 33;

#ifdef QINVERA_HAVE_XCB
uint32_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
    const uint32_t atom = r ? r->atom : 0;
    std::free(r);
    return atom;
}
#endif

}  // namespace

bool isCloseRequest(const void *xcbEvent, uint32_t window, uint32_t protocolsAtom, uint32_t deleteAtom)
{
    const auto *e = static_cast<const ClientMessage *>(xcbEvent);
    return e && (e->responseType & 0x7f) == kClientMessage && e->format == 32 && e->window == window &&
           deleteAtom != 0 && e->type == protocolsAtom && e->data32[0] == deleteAtom;
}

BlockedCloseBox::BlockedCloseBox(QWidget *window, std::function<void()> onBlockedClose)
    : m_window(window), m_onBlockedClose(std::move(onBlockedClose))
{
#ifdef QINVERA_HAVE_XCB
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t *c = x11->connection()) {
            m_protocolsAtom = internAtom(c, "WM_PROTOCOLS");
            m_deleteAtom = internAtom(c, "WM_DELETE_WINDOW");
        }
    }
#endif
    if (active())
        qApp->installNativeEventFilter(this);
}

BlockedCloseBox::~BlockedCloseBox()
{
    if (active() && qApp)
        qApp->removeNativeEventFilter(this);
}

bool BlockedCloseBox::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_window || !m_window->testAttribute(Qt::WA_WState_Created))
        return false;
    if (!isCloseRequest(message, uint32_t(m_window->winId()), m_protocolsAtom, m_deleteAtom))
        return false;
    // Not blocked: Qt delivers the close event to the window as usual.
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == m_window)
        return false;
    QTimer::singleShot(0, m_window, m_onBlockedClose);
    return true;
}

}  // namespace qinvera::shell
