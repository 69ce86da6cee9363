// The pictures of the configuration window, drawn in code so that they stay
// sharp at any size and device pixel ratio: the side bar's view buttons and
// the small images of the task pads, tool buttons, row menus and list rows
// that every view (the alias views too) takes from one shared list.
//
// Thread safety: main thread only (pixmaps belong to the GUI thread).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <memory>

class TZuzImageList;

// Side-bar images, 32 pixels: the view buttons.
enum TViewImage : int {
  kViewInputs = 0,
  kViewSummary = 1,
  kViewTriggers = 2,
  kViewProfiles = 3,
  kViewAliases = 4,
  kViewImageCount
};

// Small images, 16 pixels: commands and rows.
enum TCommandImage : int {
  kImageAdd = 0,
  kImageEdit,
  kImageDelete,
  kImageClear,
  kImageOpen,
  kImageSave,
  kImageImport,
  kImageExport,
  kImageEnable,
  kImageDisable,
  kImageRefresh,
  kImageGuideShown,   // the guide button while the guide shows
  kImageGuideHidden,  // ... while it is hidden
  kImageInput,        // a row of the Inputs view
  kImageProfile,      // a row of the Profiles view
  kImageAlias,        // a row of an alias view
  kImageResolve,      // resolve addresses
  kImageStop,
  kImageList,   // show or hide a side list
  kImageUsers,  // import user accounts
  kImageFind,
  kImageTriggerSingle,  // rows of the Triggers view, by kind
  kImageTriggerSession,
  kImageTriggerCumulative,
  kImageTriggerTimeRange,
  kCommandImageCount
};

QPixmap ViewPixmap(int index, int size = 32, qreal dpr = 1.0);
QPixmap CommandPixmap(int index, int size = 16, qreal dpr = 1.0);
QIcon CommandIcon(int index);

std::unique_ptr<TZuzImageList> MakeViewImages(qreal dpr);
std::unique_ptr<TZuzImageList> MakeCommandImages(qreal dpr);
