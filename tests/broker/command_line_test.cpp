// The command line before start-up: "--help" and "--version" asked for in any letter case, and the words the program
// does not read named by their part before "=" only.
#include <gtest/gtest.h>

#include "broker/CommandLine.h"

namespace {

TEST(CommandLine, HelpOrVersionIsAskedByTheFirstOfTheTwoWords)
{
    const struct {
        QStringList words;
        TCommandLineRequest request;
    } cases[] = {
        {{}, TCommandLineRequest::Run},
        {{"S=127.0.0.1", "P=9200", "D=101"}, TCommandLineRequest::Run},
        {{"--help"}, TCommandLineRequest::Help},
        {{"D=101", "--HELP"}, TCommandLineRequest::Help},
        {{"--version"}, TCommandLineRequest::Version},
        {{"--Version", "--help"}, TCommandLineRequest::Version},
        {{"--help", "--version"}, TCommandLineRequest::Help},
        {{"help"}, TCommandLineRequest::Run},
        {{"--help=1"}, TCommandLineRequest::Run},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandLineRequest(c.words), c.request) << c.words.join(' ').toStdString();
}

TEST(CommandLine, UnknownWordsAreNamedWithoutTheirValues)
{
    const QStringList words = {
        "s=records.example.org", "PORT=9300",    "d=101",   "debug",    "ShowRpcs", "SSH",    "plink",     "SSHPORT=22",
        "sshuser=Alma",          "SSHPW=s3cret", "sshhide", "SERVER=a", "P=1",      "--help", "--version", ""};
    EXPECT_TRUE(UnknownCommandLineWords(words).isEmpty()) << UnknownCommandLineWords(words).join(',').toStdString();

    EXPECT_EQ(UnknownCommandLineWords({"D=101", "PASSWORD=hunter2", "verbose", "ssh-pw=x=y", "=alone", "SSHPWD=z"}),
              QStringList({"PASSWORD", "verbose", "ssh-pw", "", "SSHPWD"}));
}

TEST(CommandLine, HelpNamesEveryWordTheProgramReads)
{
    const QString help = CommandLineHelpText();
    EXPECT_TRUE(help.startsWith("Usage: tandeo [WORD]...\n"));
    for (const char *word : {"S=NAME", "SERVER=NAME", "P=PORT", "PORT=PORT", "D=NUMBER", "DEBUG", "SHOWRPCS",
                             "SSH or PLINK", "SSHPORT=", "SSHUSER=", "SSHPW=", "SSHHIDE", "--help", "--version"})
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word;
    EXPECT_TRUE(help.endsWith('\n'));
}

} // namespace
