// LocalDataLoader: a text asset (a data table) out of the "data_csv" bundle of the "Bundles"
// group, delivered asynchronously. One per load in flight, on a scene object of its own
// (`name` + "Loader"): on success loadEnd gets the whole text and the object is destroyed; on
// failure loadFailed gets "No Exist File : " + name and the object stays. A loader destroyed
// before its load is done calls neither. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"

class LocalDataLoader : public engine::MonoBehaviour {
 public:
  using Action = std::function<void(const std::string&)>;

  std::string name;
  Action loadEnd;
  Action loadFailed;

  static LocalDataLoader* Load(const std::string& name, Action loadEnd, Action loadFailed);
  // Starts the load (again) with the stored name and actions.
  void StartLoad();

 private:
  void Fail();
};
