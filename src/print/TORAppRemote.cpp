#include "print/TORAppRemote.h"

#include "platform/KeyInput.h"
#include "platform/TextCodec.h"

#include <QThread>

namespace {
int modifierFor(char c)
{
    switch (c) {
    case '+': return 1;
    case '^': return 2;
    case '%': return 4;
    case '\xA7': return 2 | 4; // "§": AltGr
    default: return 0;
    }
}

bool typedWithShift(char c)
{
    return (c >= 'A' && c <= 'Z') || QByteArray("!#$&()*:<>?_@\"|").contains(c);
}

// The group that starts after the opening bracket at open: up to the matching closing bracket
// (nested pairs counted), or to the end when it is missing. next receives the index after it.
QByteArray group(const QByteArray &keys, int open, char opening, char closing, int &next)
{
    int depth = 1;
    for (int i = open + 1; i < keys.size(); ++i) {
        if (keys[i] == opening)
            ++depth;
        else if (keys[i] == closing && --depth == 0) {
            next = i + 1;
            return keys.mid(open + 1, i - open - 1);
        }
    }
    next = int(keys.size());
    return keys.mid(open + 1);
}

struct NamedKey {
    const char *name;
    int vk;
};
const NamedKey kNamedKeys[] = {
    {"BACKSPACE", VK::Back}, {"BS", VK::Back}, {"BKSP", VK::Back}, {"BELL", 7}, {"BREAK", 3},
    {"CAPSLOCK", VK::Capital}, {"CAPS", VK::Capital}, {"DELETE", VK::Delete}, {"DEL", VK::Delete},
    {"DOWN", VK::Down}, {"UP", VK::Up}, {"LEFT", VK::Left}, {"RIGHT", VK::Right}, {"END", VK::End},
    {"HOME", VK::Home}, {"ENTER", VK::Return}, {"RETURN", VK::Return}, {"ESCAPE", VK::Escape},
    {"ESC", VK::Escape}, {"FF", VK::Clear}, {"HELP", VK::Help}, {"INSERT", VK::Insert}, {"INS", VK::Insert},
    {"LINEFEED", 10}, {"LF", 10}, {"NUMLOCK", VK::NumLock}, {"PGDN", VK::Next}, {"PAGEDOWN", VK::Next},
    {"NEXT", VK::Next}, {"PGUP", VK::Prior}, {"PAGEUP", VK::Prior}, {"PRIOR", VK::Prior},
    {"PRINTSCREEN", VK::Snapshot}, {"PRTSC", VK::Snapshot}, {"SCROLLLOCK", VK::Scroll}, {"SCRLK", VK::Scroll},
    {"TAB", VK::Tab}, {"NUMPADMULTIPLY", VK::Multiply}, {"NUMPAD*", VK::Multiply}, {"NUMPADADD", VK::Add},
    {"NUMPAD+", VK::Add}, {"NUMPADSUBTRACT", VK::Subtract}, {"NUMPAD-", VK::Subtract},
    {"NUMPADDECIMAL", VK::Decimal}, {"NUMPAD.", VK::Decimal}, {"NUMPADDIVIDE", VK::Divide}, {"NUMPAD/", VK::Divide},
};

int namedKey(const QByteArray &upper)
{
    for (const NamedKey &k : kNamedKeys)
        if (upper == k.name)
            return k.vk;
    bool ok = false;
    if (upper.size() >= 2 && upper[0] == 'F') {
        const int n = upper.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24 && upper.mid(1) == QByteArray::number(n))
            return VK::F1 + n - 1;
    }
    if (upper.size() == 7 && upper.startsWith("NUMPAD") && upper[6] >= '0' && upper[6] <= '9')
        return VK::Numpad0 + (upper[6] - '0');
    return -1;
}
} // namespace

TORAppRemote::TORAppRemote(KeySink *sink) : m_sink(sink ? sink : &KeySink::Instance()) {}

QString TORAppRemote::ForegroundTitle() const
{
    // Read as the 8-bit title the system hands out, into a buffer of 255 characters.
    const QByteArray title = TextCodec::encodeWindows1252(m_sink->ForegroundTitle()).left(254);
    return TextCodec::decodeWindows1252(title).trimmed();
}

void TORAppRemote::send(bool down, int vk, int scan)
{
    if (m_strokes >= MaxStrokes)
        return;
    ++m_strokes;
    m_sink->Send(KeyStroke{down, vk, scan});
}

void TORAppRemote::tap(int vk)
{
    const int scan = GermanLayout::ScanCode(vk);
    send(true, vk, scan);
    send(false, vk, scan);
}

int TORAppRemote::pressModifiers(int modifiers)
{
    const int pressing = modifiers & ~m_held;
    if (pressing & Shift)
        send(true, VK::Shift, GermanLayout::ScanCode(VK::Shift));
    if (pressing & Ctrl)
        send(true, VK::Control, GermanLayout::ScanCode(VK::Control));
    if (pressing & Alt)
        send(true, VK::Menu, GermanLayout::ScanCode(VK::Menu));
    return pressing;
}

void TORAppRemote::releaseModifiers(int modifiers)
{
    // Releases go out even past the limit, so no modifier stays down after a cut-off sequence.
    if (modifiers & Alt)
        m_sink->Send(KeyStroke{false, VK::Menu, GermanLayout::ScanCode(VK::Menu)});
    if (modifiers & Ctrl)
        m_sink->Send(KeyStroke{false, VK::Control, GermanLayout::ScanCode(VK::Control)});
    if (modifiers & Shift)
        m_sink->Send(KeyStroke{false, VK::Shift, GermanLayout::ScanCode(VK::Shift)});
}

void TORAppRemote::typePlain(char c)
{
    // The layout's key for the character; its shift state is the sequence's business.
    const QChar ch = TextCodec::decodeWindows1252(QByteArray(1, c)).at(0);
    const GermanLayout::Key key = GermanLayout::KeyFor(ch);
    if (key.vk < 0) {
        send(true, VK::Packet, ch.unicode());
        send(false, VK::Packet, ch.unicode());
        return;
    }
    tap(key.vk);
}

void TORAppRemote::typeShifted(char c)
{
    const int pressed = pressModifiers(Shift);
    typePlain(c);
    releaseModifiers(pressed);
}

bool TORAppRemote::TypeText(const QString &text)
{
    if (text.size() >= 1024)
        return false;
    m_strokes = 0;
    for (const QChar ch : text) {
        const GermanLayout::Key key = GermanLayout::KeyFor(ch);
        if (key.vk < 0) {
            send(true, VK::Packet, ch.unicode());
            send(false, VK::Packet, ch.unicode());
            continue;
        }
        const int pressed = pressModifiers((key.shift ? Shift : 0) | (key.altGr ? Ctrl | Alt : 0));
        tap(key.vk);
        releaseModifiers(pressed);
    }
    return true;
}

void TORAppRemote::TypeKeys(const QByteArray &keys)
{
    if (keys.isNull() || keys.size() >= 1024)
        return;
    m_held = 0;
    m_strokes = 0;
    m_depth = 0;
    typeSequence(keys);
    releaseModifiers(m_held);
    m_held = 0;
}

void TORAppRemote::typeSequence(const QByteArray &keys)
{
    // Every nested call works on a strictly shorter text, so this ends; the depth guard only
    // keeps the stack small.
    if (++m_depth > 64) {
        --m_depth;
        return;
    }
    int i = 0;
    while (i < keys.size() && m_strokes < MaxStrokes) {
        const char c = keys[i];
        if (const int modifiers = modifierFor(c); modifiers && i + 1 < keys.size()) {
            const char next = keys[i + 1];
            if (next == '(' || next == '{') {
                int after = 0;
                const QByteArray inner = group(keys, i + 1, next, next == '(' ? ')' : '}', after);
                const int pressed = pressModifiers(modifiers);
                m_held |= pressed;
                if (next == '(')
                    typeSequence(inner);
                else
                    pressNamed(inner);
                releaseModifiers(pressed);
                m_held &= ~pressed;
                i = after;
            } else {
                const int pressed = pressModifiers(modifiers);
                typePlain(next);
                releaseModifiers(pressed);
                i += 2;
            }
        } else if (c == '{') {
            if (keys.mid(i, 3) == "{}}") {
                typeShifted('}');
                i += 3;
                continue;
            }
            const int close = keys.indexOf('}', i + 1);
            const int end = close < 0 ? int(keys.size()) : close;
            pressNamed(keys.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '~') {
            tap(VK::Return);
            ++i;
        } else if (typedWithShift(c)) {
            typeShifted(c);
            ++i;
        } else {
            typePlain(c);
            ++i;
        }
    }
    --m_depth;
}

void TORAppRemote::PressNamedKey(const QByteArray &name)
{
    m_strokes = 0;
    m_depth = 0;
    pressNamed(name);
}

void TORAppRemote::pressNamed(const QByteArray &nameAndCount)
{
    QByteArray name = nameAndCount;
    int count = 1;
    const int blank = name.lastIndexOf(' ');
    if (blank >= 0) {
        bool ok = false;
        const int n = name.mid(blank + 1).trimmed().toInt(&ok);
        count = ok && n >= 1 ? qMin(n, MaxRepeat) : 1;
        name = name.left(blank);
    }
    const QByteArray upper = name.toUpper();
    if (upper == "SLEEP") {
        QThread::sleep(static_cast<unsigned long>(qMin(count, MaxSleepSeconds)));
        return;
    }
    for (int n = 0; n < count && m_strokes < MaxStrokes; ++n) {
        if (upper == "NEWLINE" || upper == "NL") {
            tap(VK::Return);
            tap(10);
        } else if (const int vk = namedKey(upper); vk >= 0) {
            tap(vk);
        } else if (name.size() == 1 && QByteArray("~!#$%^&*()_+{}:?><@\"|").contains(name[0])) {
            typeShifted(name[0]);
        } else {
            typeSequence(name);
        }
    }
}
