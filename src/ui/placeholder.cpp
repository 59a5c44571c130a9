// The widget view grows here.
