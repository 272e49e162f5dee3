#pragma once

#include <QByteArray>
#include <QProcess>

#include <sys/resource.h>

// Sanitizers map terabytes of shadow memory at start and turn a failed
// allocation into a report of their own, so a child under an address-space
// limit tells nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MvAddressSpaceLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MvAddressSpaceLimitWorks = false;
#else
constexpr bool MvAddressSpaceLimitWorks = true;
#endif
#else
constexpr bool MvAddressSpaceLimitWorks = true;
#endif

// The child that the process starts may map at most this many bytes.
inline void MvLimitAddressSpace(QProcess& process, rlim_t bytes)
{
    process.setChildProcessModifier([bytes] {
        rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
    });
}

// A data document with one text value of about this many characters in
// words, as a bound text that costs memory by the word.
inline QByteArray MvWordsDocument(const QByteArray& member, qsizetype characters)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><" + member + "><string>"
           + QByteArray("word ").repeated(characters / 5) + "</string></" + member + "></MvData></o>";
}
