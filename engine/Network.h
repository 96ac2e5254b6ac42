#pragma once
// Whether the network can be reached, and how. Set by the platform layer (or a
// test); read by the online services before they try the backend.

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class Network {
 public:
  // How the network can be reached now.
  NetworkReachability Reachability() const { return reachability_; }
  // Records a change of reachability.
  void SetReachability(NetworkReachability reachability) { reachability_ = reachability; }
  // Whether the network can be reached at all.
  bool IsReachable() const { return reachability_ != NetworkReachability::NotReachable; }

 private:
  // A desktop is taken to be online until told otherwise.
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace engine
