// The runtime layer.
