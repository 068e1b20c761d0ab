#include "app/file_facts.h"

#include <chrono>

#include "app/app.h"
#include "enhance/enhance_run.h"
#include "enhance/texture_pack.h"
#include "platform/file_status.h"
#include "platform/free_space.h"
#include "platform/ui_wake.h"
#include "release/ini_file.h"

namespace scf {

double FileFactsWatcher::intervalSeconds = 5.0;

bool FileFactsQuery::operator==(const FileFactsQuery& other) const {
  return disc == other.disc && gameExe == other.gameExe && bootFile == other.bootFile &&
         buildDir == other.buildDir && buildLogsDir == other.buildLogsDir &&
         texturePack == other.texturePack && enhanceScript == other.enhanceScript &&
         upscaler == other.upscaler && builtFromIni == other.builtFromIni &&
         builtFromGeneration == other.builtFromGeneration;
}

FileFactsQuery fileFactsQuery(const App& app) {
  const ReleaseLayout& layout = app.layout;
  FileFactsQuery query;
  query.disc = app.settings.disc;
  query.gameExe = layout.gameExe;
  query.bootFile = layout.bootFile;
  query.buildDir = layout.buildDir;
  query.buildLogsDir = layout.buildLogsDir;
  if (app.enhance.textureCount < 0) query.texturePack = texturePackFolder(layout);
  query.enhanceScript = enhanceScriptPath(layout);
  query.upscaler = upscalerPath(layout);
  if (app.identity.builtFromToRead) {
    query.builtFromIni = layout.builtFromIni;
    query.builtFromGeneration = app.identity.builtFromGeneration;
  }
  return query;
}

FileFacts lookAtFiles(const FileFactsQuery& query) {
  FileFacts facts;
  facts.known = true;
  facts.discExists = !query.disc.empty() && pathExists(query.disc);
  facts.gameBuilt = pathExists(query.gameExe) && pathExists(query.bootFile);
  // The build writes into buildDir, which may be a link to another drive; before the first
  // build it does not exist yet and its parent, the release folder, has the drive it will use.
  facts.freeBytes = volumeFreeBytes(query.buildDir);
  facts.buildLogsExist = isDirectory(query.buildLogsDir);
  // Counted only when asked: the pack changes only through a texture run, which counts it.
  facts.textureCount = query.texturePack.empty() ? -1 : countPackTextures(query.texturePack);
  facts.enhanceAvailable = pathExists(query.upscaler) && pathExists(query.enhanceScript);
  if (!query.builtFromIni.empty()) {
    facts.builtFromRead = true;
    facts.builtFromCommit = iniValue(query.builtFromIni, "commit");
    facts.builtFromGeneration = query.builtFromGeneration;
  }
  return facts;
}

void takeFileFacts(App& app, const FileFacts& facts) {
  app.files = facts;
  // The pack is counted once, and again when a texture run ends (a stopped run's partial pack
  // does not change the count until the next run ends).
  if (!app.enhance.running() && app.enhance.textureCount < 0 && facts.textureCount >= 0) {
    app.enhance.textureCount = facts.textureCount;
  }
  // A build that ended again since this look was asked for has rewritten the record once more:
  // only a look asked for after the last build's end is taken, and not while a build runs.
  ReleaseIdentity& identity = app.identity;
  if (facts.builtFromRead && identity.builtFromToRead && !app.build.running() &&
      facts.builtFromGeneration == identity.builtFromGeneration) {
    identity.builtFromCommit = facts.builtFromCommit;
    identity.builtFromToRead = false;
  }
}

void lookAtFilesNow(App& app) {
  takeFileFacts(app, lookAtFiles(fileFactsQuery(app)));
}

FileFactsWatcher::FileFactsWatcher() : shared_(std::make_shared<Shared>()) {}

FileFactsWatcher::~FileFactsWatcher() {
  worker_.stop(std::chrono::seconds(1));
}

void FileFactsWatcher::watch(const FileFactsQuery& query) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    changed = !(shared_->query == query);
    if (changed) shared_->query = query;
  }
  if (changed) worker_.wake();
  if (!worker_.started()) {
    worker_.start([shared = shared_](Worker::Signals& signals) { work(shared, signals); });
  }
}

void FileFactsWatcher::refresh() {
  worker_.wake();
}

bool FileFactsWatcher::takeNew(FileFacts& facts) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (!shared_->fresh) return false;
  shared_->fresh = false;
  facts = shared_->facts;
  return true;
}

void FileFactsWatcher::work(const std::shared_ptr<Shared>& shared, Worker::Signals& signals) {
  while (signals.waitForWake(std::chrono::duration<double>(intervalSeconds))) {
    FileFactsQuery query;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      query = shared->query;
    }
    const FileFacts facts = lookAtFiles(query);
    // A look that ends after the watcher has gone is of no use to anyone.
    if (signals.stopRequested()) break;
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->facts = facts;
    shared->fresh = true;
    wakeUi();
  }
}

}  // namespace scf
