#pragma once

#include <QString>
#include <QStringView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// What every fuzz target shares: a property check that stops the run, and a scratch folder.
namespace mv::fuzz {

// A broken property is a finding: libFuzzer keeps the input that caused it.
inline void require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// One folder for the whole run; each target rewrites the same few files in it.
inline const QTemporaryDir& scratchFolder()
{
    static const QTemporaryDir folder;
    require(folder.isValid(), "a scratch folder can be made");
    return folder;
}

inline QString scratchPath(const char* name) { return scratchFolder().filePath(QString::fromLatin1(name)); }

// Bytes as text three ways: as a file decodes them (Latin-1, UTF-8 with replacement), and as raw UTF-16,
// which a window's edit box can hold (lone surrogates included).
inline QString textFromBytes(const std::string& bytes, int mode)
{
    switch (mode) {
    case 0:
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    case 1:
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    default: {
        QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
        std::memcpy(text.data(), bytes.data(), size_t(text.size()) * sizeof(QChar));
        return text;
    }
    }
}

} // namespace mv::fuzz
