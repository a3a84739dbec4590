#include "check/site_check.h"
#include "error.h"
#include "publish/publish.h"
#include "test_pages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace qf::publish {
namespace {

class PublishCore : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QTemporaryDir outside_;
    std::string folder_ = dir_.path().toStdString() + "/";

    void Write(const std::string& path, const std::string& bytes) {
        QDir().mkpath(QFileInfo(QString::fromStdString(folder_ + path)).path());
        test::WriteBytes(folder_ + path, bytes);
    }
    std::vector<std::string> Paths(const ProjectFiles& files) {
        std::vector<std::string> paths;
        for (const LocalFile& file : files.files) {
            paths.push_back(file.path);
        }
        return paths;
    }
};

TEST_F(PublishCore, PublishesTheSiteAndLeavesTheEditorsOwnFilesHome) {
    Write("index.html", "abc");
    Write("shop.php", "<?php ?>");
    Write("js.js", "x");
    Write("media/clip one.mp4", "video");
    Write(".quenfort-0011223344556677.lock", "");
    Write(".index.html.12-ab.saving", "half");
    Write(".quenfort-publish-targets", "[a]\nurl=/x\n");
    Write(".quenfort-publish-a.manifest", "");
    Write(".git/config", "hidden folder");
    test::WriteBytes(outside_.filePath("private.txt").toStdString(), "not for the web");
    ASSERT_EQ(::symlink(outside_.filePath("private.txt").toLocal8Bit().constData(),
                        (folder_ + "leak.txt").c_str()),
              0);
    ASSERT_EQ(::symlink("index.html", (folder_ + "home.html").c_str()), 0);
    const ProjectFiles files = FilesToPublish(folder_);
    EXPECT_EQ(Paths(files), (std::vector<std::string>{"home.html", "index.html", "js.js",
                                                      "media/clip one.mp4", "shop.php"}));
    ASSERT_EQ(files.skipped.size(), 1u);
    EXPECT_EQ(files.skipped[0], "leak.txt: a link to a file outside the project is not published");
    // SHA-256 of "abc".
    EXPECT_EQ(files.files[1].sha256,
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(files.files[1].size, 3);
}

TEST_F(PublishCore, ManifestKeepsOddNamesAndRefusesWhatIsNoManifest) {
    const std::string file = folder_ + "m";
    Manifest manifest;
    manifest["a b/ü ñ.html"] = ManifestEntry{12, std::string(64, 'f')};
    manifest["x"] = ManifestEntry{0, std::string(64, '0')};
    WriteManifest(file, manifest);
    const Manifest read = ReadManifest(file);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at("a b/ü ñ.html").size, 12);
    EXPECT_TRUE(ReadManifest(folder_ + "none").empty());
    const std::string hash(64, 'f');
    for (const std::string& bad :
         std::vector<std::string>{"abc 12 x\n", "ffff", hash + " -1 x\n", hash + " 12\n"}) {
        test::WriteBytes(file, bad);
        EXPECT_THROW(ReadManifest(file), CommandError) << bad;
    }
}

TEST_F(PublishCore, PlanSendsWhatChangedHereOrThereAndDeletesOnlyOurs) {
    Write("same.html", "same");
    Write("changed.html", "new text");
    Write("gone there.html", "g");
    Write("resized there.html", "r");
    Write("new.html", "n");
    const ProjectFiles files = FilesToPublish(folder_);
    Manifest manifest;
    for (const LocalFile& f : files.files) {
        manifest[f.path] = ManifestEntry{f.size, f.sha256};
    }
    manifest.erase("new.html");
    manifest["changed.html"].sha256 = std::string(64, '0');
    manifest["removed.html"] = ManifestEntry{5, std::string(64, '1')};
    manifest["removed everywhere.html"] = ManifestEntry{5, std::string(64, '1')};
    const RemoteListing listing{{"same.html", 4},          {"changed.html", 8},
                                {"resized there.html", 9}, {"removed.html", 5},
                                {"theirs.html", 3},        {"sub/.new.html.quenfort-upload", 1}};
    const Plan kept = MakePlan(files, manifest, listing, false);
    std::vector<std::pair<Action, std::string>> sent;
    for (const PlanItem& item : kept.send) {
        sent.emplace_back(item.action, item.path);
    }
    EXPECT_EQ(sent, (std::vector<std::pair<Action, std::string>>{
                        {Action::Replace, "changed.html"},
                        {Action::Add, "gone there.html"},
                        {Action::Add, "new.html"},
                        {Action::Replace, "resized there.html"}}));
    EXPECT_EQ(kept.unchanged, 1);
    EXPECT_TRUE(kept.remove.empty());
    ASSERT_EQ(kept.keep.size(), 1u);
    EXPECT_EQ(kept.keep[0].path, "removed.html");
    EXPECT_EQ(kept.leftovers, std::vector<std::string>{"sub/.new.html.quenfort-upload"});
    const Plan deleting = MakePlan(files, manifest, listing, true);
    ASSERT_EQ(deleting.remove.size(), 1u);
    EXPECT_EQ(deleting.remove[0].path, "removed.html");
    EXPECT_TRUE(deleting.keep.empty());
}

// A server that takes files until it is told to fail.
class FakeTransport : public Transport {
public:
    RemoteListing List() override { return files; }
    std::string Put(const std::string& local, const std::string& path, std::int64_t size,
                    const SentBytes& sent) override {
        if (fail_at == path) {
            throw CommandError("No space left on device");
        }
        if (sent && !sent(size / 2)) {
            throw TransferCancelled();
        }
        files[path] = size;
        return FileSha256(local);
    }
    void Remove(const std::string& path) override { files.erase(path); }
    RemoteListing files;
    std::string fail_at;
};

TEST_F(PublishCore, AFailureOrACancelLeavesTheManifestTrue) {
    Write("a.html", "a");
    Write("b.html", "bb");
    Write("c.html", "ccc");
    const std::string manifest_file = folder_ + ".quenfort-publish-t.manifest";
    FakeTransport server;
    server.fail_at = "b.html";
    try {
        PublishWith(server, folder_, manifest_file, {}, {});
        FAIL() << "a failed publish was reported as done";
    } catch (const CommandError& error) {
        EXPECT_STREQ(error.what(),
                     "Publishing stopped at b.html: No space left on device. 1 file of 3 sent, "
                     "0 deleted; the manifest lists only what arrived. Publish again to "
                     "complete it.");
    }
    Manifest manifest = ReadManifest(manifest_file);
    ASSERT_EQ(manifest.size(), 1u);
    EXPECT_EQ(manifest.begin()->first, "a.html");

    server.fail_at.clear();
    PublishEvents events;
    events.progress = [](const Progress& progress) { return progress.bytes_done == 0; };
    EXPECT_THROW(PublishWith(server, folder_, manifest_file, {}, events), CommandError);
    EXPECT_EQ(ReadManifest(manifest_file).size(), 1u);

    const PublishReport done = PublishWith(server, folder_, manifest_file, {}, {});
    EXPECT_EQ(done.sent, 2);
    EXPECT_EQ(ReadManifest(manifest_file).size(), 3u);
    EXPECT_EQ(server.files.size(), 3u);
}

TEST_F(PublishCore, TheManifestHoldsWhatWasSentAndAFileThatChangesSizeIsRefused) {
    Write("a.html", "aaaa");
    Write("b.html", "bbbb");
    const std::string manifest_file = folder_ + ".quenfort-publish-t.manifest";
    const std::string site = outside_.filePath("site").toStdString() + "/";
    const auto transport = MakeFolderTransport(site);
    // b.html changes, at the same size, after the plan was made.
    PublishEvents events;
    events.progress = [&](const Progress& progress) {
        if (progress.path == "a.html") {
            Write("b.html", "BBBB");
        }
        return true;
    };
    PublishWith(*transport, folder_, manifest_file, {}, events);
    EXPECT_EQ(test::ReadBytes(site + "b.html"), "BBBB");
    EXPECT_EQ(ReadManifest(manifest_file).at("b.html").sha256, FileSha256(folder_ + "b.html"));
    // A second publish finds nothing to send.
    EXPECT_EQ(PublishWith(*transport, folder_, manifest_file, {}, {}).sent, 0);

    // Grown or shrunk while it goes: refused, and nothing of it is left.
    for (const std::string& changed : {std::string("cccccc"), std::string("c")}) {
        Write("c.html", "ccc");
        events.progress = [&](const Progress& progress) {
            if (progress.path == "c.html") {
                Write("c.html", changed);
            }
            return true;
        };
        try {
            PublishWith(*transport, folder_, manifest_file, {}, events);
            ADD_FAILURE() << "a file that changed while it went was taken";
        } catch (const CommandError& error) {
            EXPECT_NE(std::string(error.what()).find("changed while it was sent"),
                      std::string::npos)
                << error.what();
        }
        EXPECT_EQ(transport->List().count("c.html"), 0u);
        EXPECT_EQ(transport->List().size(), 2u); // a.html and b.html: no temporary file
        EXPECT_EQ(ReadManifest(manifest_file).count("c.html"), 0u);
    }
}

TEST_F(PublishCore, PicturesAndMediaNoPageUsesCanBeLeftOut) {
    Write("index.html", "<html><body><img src=\"images/shown.png\" alt=\"s\"></body></html>");
    Write("images/shown.png", "shown");
    Write("images/left.png", "left");
    Write("media/old.mp4", "old");
    Write("notes.txt", "kept: not a picture folder");
    const std::string site = outside_.filePath("site").toStdString() + "/";
    const auto transport = MakeFolderTransport(site);
    PublishOptions options;
    options.leave_out_unused = true;
    PublishWith(*transport, folder_, folder_ + ".quenfort-publish-t.manifest", options, {});
    RemoteListing sent = transport->List();
    EXPECT_EQ(sent.count("images/shown.png"), 1u);
    EXPECT_EQ(sent.count("notes.txt"), 1u);
    EXPECT_EQ(sent.count("images/left.png"), 0u);
    EXPECT_EQ(sent.count("media/old.mp4"), 0u);
    EXPECT_EQ(UnusedProjectFiles(folder_),
              (std::vector<std::string>{"images/left.png", "media/old.mp4"}));
}

// Input hardening, each case one a plausible slip would let through.
TEST_F(PublishCore, HostileNamesValuesAndLinksAreRefusedOrLeftHome) {
    Write("index.html", "home");
    // A sibling folder whose name begins with the project's name is outside it.
    const std::string sibling = dir_.path().toStdString() + "-secret";
    QDir().mkpath(QString::fromStdString(sibling));
    test::WriteBytes(sibling + "/key.txt", "secret");
    ASSERT_EQ(::symlink((sibling + "/key.txt").c_str(), (folder_ + "leak.txt").c_str()), 0);
    // A name with a line break would break the manifest's lines.
    test::WriteBytes(folder_ + "two\nlines.html", "x");
    const ProjectFiles files = FilesToPublish(folder_);
    EXPECT_EQ(Paths(files), std::vector<std::string>{"index.html"});
    EXPECT_EQ(files.skipped.size(), 2u);
    const std::string manifest_file = folder_ + ".quenfort-publish-t.manifest";
    FakeTransport server;
    PublishWith(server, folder_, manifest_file, {}, {});
    EXPECT_EQ(ReadManifest(manifest_file).size(), 1u); // and it reads back
    QDir(QString::fromStdString(sibling)).removeRecursively();

    // Only ".NAME.quenfort-upload" is ours to remove.
    EXPECT_TRUE(IsTemporaryName("sub/.page.html.quenfort-upload"));
    EXPECT_FALSE(IsTemporaryName("notes.quenfort-upload"));
    EXPECT_FALSE(IsTemporaryName("sub/notes.quenfort-upload"));
    EXPECT_FALSE(IsTemporaryName(".quenfort-upload"));

    // A value with a line break would write a field of its own.
    const std::string targets_file = folder_ + ".quenfort-publish-targets";
    SetTarget(folder_, Target{"live", "sftp://127.0.0.1/www", "me", "", "", "", "", ""});
    const std::string targets_before = test::ReadBytes(targets_file);
    for (const Target& bad : {Target{"x", "sftp://h/", "me\nkey=/etc/shadow", "", "", "", "", ""},
                              Target{"x", "sftp://h/", "me", "/k\nurl=/", "", "", "", ""},
                              Target{"x", "ftps://h/", "me", "", "/c\rca=x", "", "", ""},
                              Target{"x", "ftp://h/", "", "", "", "", "", ""},
                              Target{"x", "ftps://h/", "", "", "", "", "", ""}}) {
        EXPECT_THROW(SetTarget(folder_, bad), CommandError) << bad.user << bad.key << bad.ca;
    }
    EXPECT_EQ(test::ReadBytes(targets_file), targets_before);

    // DER lengths one or two bytes past their parent.
    for (const std::string& der :
         {std::string("\x30\x03\x30\x02\x02\x00", 6), std::string("\x30\x04\x30\x04\x02\x00", 6),
          std::string("\x30\x05\x30\x02\x02\x02\x00", 7)}) {
        EXPECT_THROW(IdentifyCertificate(der), CommandError);
    }
}

TEST_F(PublishCore, AFolderPublishCancelledInsideAFileLeavesNoTemporaryFile) {
    Write("big.bin", std::string(3 << 16, 'b')); // read in several pieces
    const std::string site = outside_.filePath("site").toStdString() + "/";
    const auto transport = MakeFolderTransport(site);
    PublishEvents events;
    events.progress = [](const Progress& progress) { return progress.bytes_done == 0; };
    EXPECT_THROW(
        PublishWith(*transport, folder_, folder_ + ".quenfort-publish-t.manifest", {}, events),
        CommandError);
    EXPECT_TRUE(transport->List().empty());
}

TEST_F(PublishCore, DeletionsWaitForTheUsersYesBeforeAnythingIsSent) {
    Write("a.html", "a");
    Write("b.html", "bb");
    const std::string manifest_file = folder_ + ".quenfort-publish-t.manifest";
    FakeTransport server;
    PublishWith(server, folder_, manifest_file, {}, {});
    QFile::remove(QString::fromStdString(folder_ + "b.html"));
    Write("a.html", "changed");

    PublishOptions options;
    options.delete_gone = true;
    std::vector<std::string> asked;
    bool answer = false;
    std::vector<std::int64_t> sizes_when_asked;
    PublishEvents events;
    events.confirm_removals = [&](const std::vector<PlanItem>& removals) {
        for (const PlanItem& item : removals) {
            asked.push_back(item.path + " " + std::to_string(item.size));
        }
        sizes_when_asked.push_back(ReadManifest(manifest_file).at("a.html").size);
        return answer;
    };
    options.dry_run = true;
    EXPECT_EQ(PublishWith(server, folder_, manifest_file, options, events).plan.remove.size(), 1u);
    EXPECT_TRUE(asked.empty());
    options.dry_run = false;

    const PublishReport kept = PublishWith(server, folder_, manifest_file, options, events);
    EXPECT_EQ(asked, std::vector<std::string>{"b.html 2"});
    // Asked before the changed file went.
    EXPECT_EQ(sizes_when_asked, std::vector<std::int64_t>{1});
    EXPECT_EQ(kept.deleted, 0);
    EXPECT_EQ(kept.sent, 1);
    ASSERT_EQ(kept.plan.keep.size(), 1u);
    EXPECT_EQ(kept.plan.keep[0].action, Action::Keep);
    EXPECT_EQ(server.files.count("b.html"), 1u);
    EXPECT_EQ(ReadManifest(manifest_file).count("b.html"), 1u);

    answer = true;
    const PublishReport deleted = PublishWith(server, folder_, manifest_file, options, events);
    EXPECT_EQ(deleted.deleted, 1);
    EXPECT_EQ(server.files.count("b.html"), 0u);
    EXPECT_EQ(ReadManifest(manifest_file).count("b.html"), 0u);
}

TEST_F(PublishCore, ACertificateThatCannotBeReadIsRefusedNotOverrun) {
    // A SEQUENCE claiming more than there is, a long length of five bytes, an
    // empty input and one whose key is missing.
    for (const std::string& der : {std::string("\x30\x82\xff\xff\x30\x00", 6),
                                   std::string("\x30\x85\x01\x01\x01\x01\x01", 7), std::string(),
                                   std::string("\x30\x04\x30\x02\x02\x00", 6)}) {
        EXPECT_THROW(IdentifyCertificate(der), CommandError);
    }
    EXPECT_TRUE(SameFingerprint("ab:CD", "SHA256:AB:CD"));
    EXPECT_TRUE(SameFingerprint("SHA256:abcd", "SHA256:AB:CD"));
    EXPECT_FALSE(SameFingerprint("", "SHA256:"));
    EXPECT_FALSE(SameFingerprint("AB:CE", "SHA256:AB:CD"));
}

TEST(ServerListing, ReadsMlsdAndTheUnixAndWindowsListFormats) {
    using Kind = ListedEntry::Kind;
    struct Case {
        const char* line;
        ListingFormat format;
        Kind kind;
        const char* name;
        std::int64_t size;
    };
    for (const Case& c : std::vector<Case>{
             {"type=file;size=20;modify=20261209130000; a b.html", ListingFormat::Mlsd, Kind::File,
              "a b.html", 20},
             {"Type=Dir;Modify=20261209130000; bilder", ListingFormat::Mlsd, Kind::Folder, "bilder",
              0},
             {"type=cdir; .", ListingFormat::Mlsd, Kind::Other, ".", 0},
             {"-rw-r--r--    1 0        0            1234 Dec 11 09:19 two  spaces.html",
              ListingFormat::List, Kind::File, "two  spaces.html", 1234},
             {"drwxr-xr-x    2 ftp      ftp          4096 Jan  3  2025 größe", ListingFormat::List,
              Kind::Folder, "größe", 0},
             {"lrwxrwxrwx    1 0        0               3 Dec 11 09:19 l -> x", ListingFormat::List,
              Kind::Other, "l -> x", 0},
             {"12-09-26  01:00PM       <DIR>          old site", ListingFormat::List, Kind::Folder,
              "old site", 0},
             {"12-09-2026  01:00PM             3072 index.html", ListingFormat::List, Kind::File,
              "index.html", 3072},
             // A size past what a file can have is no size.
             {"-rw-r--r-- 1 u g 99999999999999999999999 Dec 11 09:19 x", ListingFormat::List,
              Kind::File, "x", 0},
             {"total 12", ListingFormat::List, Kind::Other, "", 0},
             {"-rw-r--r-- 1 u g 5 Dec 11", ListingFormat::List, Kind::Other, "", 0},
             {"", ListingFormat::Mlsd, Kind::Other, "", 0},
         }) {
        const ListedEntry entry = ReadListingLine(c.line, c.format);
        EXPECT_EQ(entry.kind, c.kind) << c.line;
        EXPECT_EQ(entry.name, c.name) << c.line;
        EXPECT_EQ(entry.size, c.size) << c.line;
    }
}

TEST_F(PublishCore, TargetsKeepNoPasswordAndRefuseBadValues) {
    SetTarget(folder_, Target{"live", "sftp://127.0.0.1/www", "me", "", "", "", "", ""});
    SetTarget(folder_, Target{"copy", "/srv/www", "", "", "", "", "", ""});
    SetTarget(folder_, Target{"live", "ftps://127.0.0.1/www", "you", "", "", "", "", ""});
    const std::vector<Target> targets = ReadTargets(folder_);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].url, "ftps://127.0.0.1/www");
    EXPECT_EQ(targets[0].user, "you");
    EXPECT_TRUE(NeedsPassword(targets[0]));
    EXPECT_FALSE(NeedsPassword(targets[1]));
    EXPECT_THROW(SetTarget(folder_, Target{"x", "sftp://u:pw@h/", "u", "", "", "", "", ""}),
                 CommandError);
    EXPECT_THROW(SetTarget(folder_, Target{"x", "sftp://h/\nurl=/etc", "u", "", "", "", "", ""}),
                 CommandError);
    EXPECT_THROW(SetTarget(folder_, Target{"x", "sftp://h/", "", "", "", "", "", ""}),
                 CommandError);
    EXPECT_THROW(SetTarget(folder_, Target{"x", "sftp://h/", "u", "/no/key", "", "", "", ""}),
                 CommandError);
    EXPECT_THROW(SetTarget(folder_, Target{".x", "/srv", "", "", "", "", "", ""}), CommandError);
    EXPECT_EQ(ReadTargets(folder_).size(), 2u);
    EXPECT_EQ(FindTarget(folder_, "copy").url, "/srv/www");
    EXPECT_THROW(FindTarget(folder_, ""), CommandError);
}

} // namespace
} // namespace qf::publish

namespace qf::publish {
namespace {

TEST_F(PublishCore, GitTargetsReadTheirAddressesAndRefuseWhatGitCannotTake) {
    const GitAddress short_ssh = ReadGitAddress("git@example.org:me/site.git");
    EXPECT_EQ(short_ssh.carrier, GitAddress::Carrier::Ssh);
    EXPECT_EQ(short_ssh.host, "example.org");
    EXPECT_EQ(short_ssh.user, "git");
    const GitAddress ssh = ReadGitAddress("git+ssh://me@127.0.0.1:2222/srv/site.git");
    EXPECT_EQ(ssh.url, "ssh://me@127.0.0.1:2222/srv/site.git");
    EXPECT_EQ(ssh.port, 2222);
    EXPECT_EQ(ssh.user, "me");
    EXPECT_EQ(ReadGitAddress("git+file:///srv/site.git").url, "/srv/site.git");
    EXPECT_EQ(ReadGitAddress("https://example.org/me/site.git").carrier,
              GitAddress::Carrier::Https);
    // A folder target stored before keeps its meaning, whatever its name.
    EXPECT_EQ(KindOfUrl("/srv/site.git"), TargetKind::Folder);
    EXPECT_THROW(ReadGitAddress("ssh://example.org:99999/x"), CommandError);
    EXPECT_THROW(ReadGitAddress("https://example.org/"), CommandError);

    SetTarget(folder_,
              Target{"pages", "https://example.org/me/site.git", "me", "", "", "", "", "/docs/"});
    SetTarget(folder_, Target{"mirror", "git@example.org:me/site.git", "", "", "", "", "live", ""});
    const std::vector<Target> targets = ReadTargets(folder_);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(GitBranch(targets[0]), "pages");
    EXPECT_EQ(GitFolder(targets[0].folder), "docs");
    EXPECT_TRUE(NeedsPassword(targets[0])); // the token
    EXPECT_EQ(GitBranch(targets[1]), "live");
    EXPECT_EQ(GitUser(targets[1]), "git");
    EXPECT_TRUE(NeedsPassword(targets[1])); // no key: a password
    EXPECT_FALSE(NeedsPassword(Target{"l", "git+file:///srv/s.git", "", "", "", "", "", ""}));

    const std::string before = test::ReadBytes(folder_ + ".quenfort-publish-targets");
    for (const Target& bad :
         {Target{"x", "https://me:token@example.org/s.git", "me", "", "", "", "", ""},
          Target{"x", "https://example.org/s.git", "", "", "", "", "", ""},
          Target{"x", "ssh://me:pw@example.org/s.git", "", "", "", "", "", ""},
          Target{"x", "git+file:///srv/s.git", "me", "", "", "", "", ""},
          Target{"x", "git+file:///srv/s.git", "", "", "", "", "a..b", ""},
          Target{"x", "git+file:///srv/s.git", "", "", "", "", "-f", ""},
          Target{"x", "git+file:///srv/s.git", "", "", "", "", "my pages", ""},
          Target{"x", "git+file:///srv/s.git", "", "", "", "", "", "docs/../.."},
          Target{"x", "git+file:///srv/s.git", "", "", "", "", "", "docs/.git"},
          Target{"x", "https://example.org/s.git", "me", "", "/etc/ssl/certs/ca-certificates.crt",
                 "", "", ""},
          Target{"x", "sftp://h/www", "me", "", "", "", "pages", ""}}) {
        EXPECT_THROW(SetTarget(folder_, bad), CommandError) << bad.url << " " << bad.branch;
    }
    EXPECT_EQ(test::ReadBytes(folder_ + ".quenfort-publish-targets"), before);
}

TEST_F(PublishCore, AGitPublishCancelledBeforeThePushLeavesTheBranchAsItWas) {
    qputenv("XDG_CACHE_HOME", QFile::encodeName(outside_.path() + "/cache"));
    const QString repo = outside_.path() + "/site.git";
    QProcess init;
    init.start("git", {"init", "-q", "--bare", repo});
    ASSERT_TRUE(init.waitForFinished(30000) && init.exitCode() == 0);
    const auto tip = [&] {
        QProcess rev;
        rev.start("git", {"--git-dir=" + repo, "rev-parse", "--verify", "-q", "refs/heads/pages"});
        rev.waitForFinished(30000);
        return rev.readAllStandardOutput().trimmed().toStdString();
    };
    Write("index.html", "<html><head><title>Home</title></head><body>home</body></html>");
    const Target target{"pages", "git+file://" + repo.toStdString(), "", "", "", "", "", ""};
    SetTarget(folder_, target);

    PublishEvents events;
    events.progress = [](const Progress& progress) { return !progress.path.empty(); };
    try {
        Publish(folder_, target, {}, events);
        FAIL() << "a cancelled publish was reported as done";
    } catch (const CommandError& error) {
        EXPECT_NE(std::string(error.what()).find("cancelled"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("Nothing was pushed"), std::string::npos);
    }
    EXPECT_EQ(tip(), "");
    EXPECT_EQ(test::ReadBytes(folder_ + GitRecordFileName("pages")).find("commit="),
              std::string::npos);

    const PublishReport report = Publish(folder_, target, {}, {});
    EXPECT_EQ(report.commit, tip());
    EXPECT_EQ(report.commit.size(), 40u);
    EXPECT_NE(test::ReadBytes(folder_ + GitRecordFileName("pages")).find("commit=" + tip()),
              std::string::npos);
}

} // namespace
} // namespace qf::publish
