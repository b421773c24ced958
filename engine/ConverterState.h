// What the converter keeps besides the fields it shows: the run's settings,
// the run's state and its own step for a file converted on its thread.
// Owned by the converter's thread.
#pragma once

#include <memory>
#include <string>

#include "engine/FileWorker.h"
#include "engine/OutputGuard.h"
#include "engine/RunOutput.h"
#include "engine/RunPages.h"
#include "engine/RunSettings.h"
#include "engine/StylesheetCache.h"
#include "engine/UpdateRun.h"
#include "engine/uMain.h"

namespace engine {

struct ConverterState {
  // Fixed while a batch run converts; for a file converted on its own,
  // taken from the converter's fields each time.
  RunSettings settings;
  bool converting = false;  // in the converting pass of a batch run
  int workerCount = 1;

  // The run's state: what it reads and writes, and its pages.
  OutputGuard guard;
  RunPages pages;
  // What the sources gave to the run's own files.
  RunOutput output;

  // The converter's own stylesheet cache, and its step, which works on the
  // converter's document and this cache.
  StylesheetCache stylesheets;
  std::unique_ptr<FileWorker> step;

  // Update runs: whether asked for, the build that records name, the run
  // of the batch run converting now and what the last one found.
  bool update = false;
  std::string build;
  std::unique_ptr<UpdateRun> updateRun;
  UpdateOutcome updateOutcome;

  // The text of the file last loaded, kept so that writing a link back
  // changes nothing else in the file.
  std::string loadedText;
  std::string loadedTextFile;
};

}  // namespace engine
