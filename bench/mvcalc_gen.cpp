/*
 * Turns the command line into one call of the generator: the three positional arguments choose a
 * slot file or a folder, the record count and the target path, while the two options fill the
 * GeneratorOptions. The exit status tells the calling script how it went: 0 for written, 1 for a
 * file error reported on stderr, 2 for arguments that cannot be used.
 */
#include "bench/slot_generator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

// mvcalc-gen: writes generated slot files or whole data folders for the comparison script.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Writes deterministic item files.\n"
                                     "  slot N FILE     one slot file of N records\n"
                                     "  folder N DIR    formula/standard.for and the 15 slot files of N records"_s);
    parser.addHelpOption();
    // The default comes from a default-constructed GeneratorOptions, so it follows the struct and
    // is not repeated here.
    const QCommandLineOption seed(u"seed"_s, u"The seed (the same seed gives the same files)."_s, u"number"_s,
                                  QString::number(mv::bench::GeneratorOptions{}.seed));
    const QCommandLineOption latin1(u"latin1"_s, u"Accented names, files in Latin-1."_s);
    parser.addOptions({seed, latin1});
    parser.addPositionalArgument(u"what"_s, u"slot or folder"_s);
    parser.addPositionalArgument(u"count"_s, u"records per file"_s);
    parser.addPositionalArgument(u"path"_s, u"the file or folder to write"_s);
    parser.process(application);

    const QStringList positional = parser.positionalArguments();
    bool countOk = false;
    bool seedOk = false;
    // Without exactly three arguments the list is not indexed, and countOk stays false.
    const qsizetype count = positional.size() == 3 ? positional[1].toLongLong(&countOk) : 0;
    mv::bench::GeneratorOptions options{parser.value(seed).toULongLong(&seedOk), parser.isSet(latin1)};
    if (positional.size() != 3 || (positional[0] != u"slot"_s && positional[0] != u"folder"_s) || !countOk
        || count < 0 || !seedOk) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    // The check above lets only two words through, so what is not "slot" is "folder" here.
    const mv::FileErrorIfAny written = positional[0] == u"slot"_s
                                   ? mv::bench::writeSlotFile(positional[2], count, options)
                                   : mv::bench::writeDataFolder(positional[2], count, options);
    if (written) {
        std::fprintf(stderr, "mvcalc-gen: %s\n", qPrintable(written->message()));
        return 1;
    }
    return 0;
}
