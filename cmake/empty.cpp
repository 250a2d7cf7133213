// Placeholder so that an empty target still builds.
